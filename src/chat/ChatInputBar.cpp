/*
 * Builds the input bar's widgets at scaled design coordinates and swaps them between the text and
 * voice layouts. next is a pure table from the current mode and an event to the screen's action
 * and the mode that follows. Text set from code is guarded by m_settingText, so textEdited reports
 * only the person's edits. The remembered selection says where emoticon tags go, and it moves on
 * after each insert so that successive tags follow each other.
 */
#include "chat/ChatInputBar.h"

#include "chat/ChatHoldButton.h"
#include "chat/ChatInputTextEdit.h"
#include "chat/ChatLook.h"
#include "chat/ChatPublicClass.h"
#include "device/Resources.h"
#include "ui/FilledView.h"
#include "ui/FrameQuick.h"
#include "ui/VornFontHelper.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/ImageView.h"
#include "viewkit/PlainButton.h"

#include <QTextCursor>

// next never changes m_mode; the screen applies Step::after through setMode. For example, in
// Emoticons an EmoticonButton gives ShowKeyboard with no after, and the mode becomes Keyboard only
// when KeyboardShows arrives.
ChatInputBar::Step ChatInputBar::next(Mode mode, Event event)
{
    switch (event) {
    case Event::KeyboardShows:
        return {Action::LayOutAboveKeyboard, Mode::Keyboard};
    case Event::VoiceToggle:
        if (mode == Mode::Voice)
            return {Action::RestInText, Mode::Text};
        return {Action::IntoVoice, Mode::Voice};
    case Event::EmoticonButton:
        if (mode == Mode::Emoticons)
            return {Action::ShowKeyboard, std::nullopt};
        return {Action::OpenPanel, Mode::Emoticons};
    // The photo button leaves voice mode as it is; from any other mode it brings the bar back to
    // text.
    case Event::PhotoButton:
        if (mode == Mode::Voice)
            return {Action::None, Mode::Voice};
        return {Action::RestInText, Mode::Text};
    // Touching the list only dismisses the keyboard or the panel; in Text or Voice it keeps the
    // mode.
    case Event::ListTouched:
        if (mode == Mode::Keyboard || mode == Mode::Emoticons)
            return {Action::RestInText, Mode::Text};
        return {Action::None, mode};
    }
    // This is reached only for an Event value outside the enum.
    return {Action::None, mode};
}

QString ChatInputBar::withEmoticon(const QString &text, qint64 location, const QString &name)
{
    const QString tag = u'[' + name + u']';
    // A negative location, a location at or past the end, or empty text appends. For example, text
    // "abc" at location 1 with name "xy" gives "a[xy]bc", and location 3 gives "abc[xy]".
    if (!text.isEmpty() && location >= 0 && location < text.size())
        return text.left(location) + tag + text.mid(location);
    return text + tag;
}

ChatInputBar::ChatInputBar(QWidget *parent) : QWidget(parent)
{
    // Every frame is in design points multiplied by ChatLook::scale(); the raw width is used only
    // for the top hairline.
    const double w = DisplaySize::width();
    const double s = ChatLook::scale();
    FilledView::fill(this, Qt::white);
    FilledView::add(this, QRectF(0, 0, w, 0.5), QColor(211, 211, 211));

    m_imgLineBG = new ImageView(Resources::image(QStringLiteral("Chat07.png")), this);
    FrameQuick::setFrame(m_imgLineBG, QRectF(s * 45, s * 35, s * 235, s * 4));

    // Each button carries its Tag and reports through buttonClicked, so the screen's one handler
    // can tell them apart. NoFocus means a click leaves the keyboard focus where it was.
    auto button = [this](int tag, const QRectF &frame, const QString &image) {
        auto *b = new PlainButton(this);
        b->setTag(tag);
        b->setFocusPolicy(Qt::NoFocus);
        b->setBackgroundImage(Resources::image(image));
        FrameQuick::setFrame(b, frame);
        connect(b, &PlainButton::clicked, this, [this, b] { emit buttonClicked(b); });
        return b;
    };
    m_btnRecording = button(kTagVoice, QRectF(s * 5, s * 2.5, s * 40, s * 40), QStringLiteral("Chat03.png"));
    m_btnExpression = button(kTagEmoticon, QRectF(s * 245, s * 2.5, s * 35, s * 35), QStringLiteral("Chat06.png"));
    m_btnSend = button(kTagPhoto, QRectF(s * 280, s * 2.5, s * 40, s * 40), QStringLiteral("Chat01.png"));

    m_textView = new ChatInputTextEdit(this);
    m_textView->setFont(VornFontHelper::systemFont(16));
    m_textView->setStyleSheet(QStringLiteral("background: transparent;"));
    FrameQuick::setFrame(m_textView, QRectF(s * 47, s * 10, s * 203, s * 25));
    connect(m_textView, &ChatInputTextEdit::sendKey, this, &ChatInputBar::sendKey);
    // textChanged also fires for setText's own changes; the flag filters those out.
    connect(m_textView, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_settingText)
            emit textEdited();
    });

    m_btnPress = new ChatHoldButton(this);
    m_btnPress->setFocusPolicy(Qt::NoFocus);
    m_btnPress->setTitle(QStringLiteral("按住 说话"));
    m_btnPress->setTitleColor(Qt::lightGray);
    m_btnPress->setFont(VornFontHelper::systemFont(14));
    m_btnPress->setBackgroundImage(Resources::image(QStringLiteral("Chat08.png")));
    m_btnPress->setBackgroundImage(Resources::image(QStringLiteral("Chat16.png")), PlainButton::Highlighted);
    FrameQuick::setFrame(m_btnPress, QRectF(s * 45, s * 7.5, s * 235, s * 30));
    // The hold button starts hidden because the bar starts in Text mode.
    m_btnPress->hide();
}

void ChatInputBar::showTextInput()
{
    m_btnPress->hide();
    m_textView->show();
    m_imgLineBG->show();
    m_btnRecording->setBackgroundImage(Resources::image(QStringLiteral("Chat03.png")));
}

void ChatInputBar::showVoiceInput()
{
    m_btnPress->show();
    m_textView->hide();
    m_imgLineBG->hide();
    m_btnRecording->setBackgroundImage(Resources::image(QStringLiteral("Chat02.png")));
}

void ChatInputBar::showPanelUp(bool up)
{
    m_btnExpression->setBackgroundImage(
        Resources::image(up ? QStringLiteral("Chat02.png") : QStringLiteral("Chat06.png")));
}

void ChatInputBar::setText(const QString &text)
{
    // The flag stays set across the clear or setPlainText and the cursor move, so none of the
    // textChanged signals they cause reach textEdited.
    m_settingText = true;
    if (text.isEmpty())
        m_textView->clear();
    else
        m_textView->setPlainText(text);
    // The next key follows the words, as if they had just been typed.
    m_textView->moveCursor(QTextCursor::End);
    m_settingText = false;
}

void ChatInputBar::rememberSelection()
{
    const QTextCursor cursor = m_textView->textCursor();
    // The selection is kept as a start and a length; with nothing selected, the length is 0 and
    // the start is the cursor position.
    m_rangeSelect = {cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
}

void ChatInputBar::putEmoticon(int index)
{
    // The tag goes in at the remembered start and does not replace the selection, so any selected
    // text stays.
    setText(withEmoticon(m_textView->toPlainText(), m_rangeSelect.location, ChatPublicClass::emoticonImageName(index)));
    // A tag is four characters: the next one follows this one.
    m_rangeSelect.location += 4;
    m_rangeSelect.length = 0;
}

double ChatInputBar::moreHeight() const
{
    // The extra height is measured at the text view's current frame width.
    return ChatLook::moreHeight(m_textView->toPlainText(), FrameQuick::width(m_textView));
}
