/*
 * Runs the feedback screen: a text view limited to kMaxLength code units, a live counter, a submit
 * button and a bar with a done button that shows while editing. The private FeedbackTextView asks
 * shouldChangeText before each keystroke, paste or input-method commit. Every change then passes
 * through textViewDidChange, which trims any overflow once no composition is pending and updates
 * the counter. The hint is stored as the view's real text, and setHintText swaps it in and out
 * around focus changes with m_settingText set, so those swaps never count as typing.
 */
#include "account/FeedbackViewController.h"

#include "core/LoginRecord.h"
#include "core/StatusAnswer.h"
#include "core/Verification.h"
#include "core/ZepHttpRequest.h"
#include "device/AlertService.h"
#include "ui/DesignScale.h"
#include "ui/FilledView.h"
#include "ui/FrameQuick.h"
#include "ui/NavBarView.h"
#include "ui/ScreenRequest.h"
#include "ui/TarnShowView.h"
#include "ui/TextLimit.h"
#include "ui/ViewPlacement.h"
#include "ui/VornColorHelper.h"
#include "ui/VornFontHelper.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/KeyboardMonitor.h"
#include "viewkit/NavigationController.h"
#include "viewkit/PlainButton.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBlock>
#include <QTextLayout>

namespace {
enum Tag { kTagSubmit = 2 };

// Asks its screen before every change (typing, pasting, input-method
// commits) and reports every change after it.
class FeedbackTextView : public QPlainTextEdit
{
public:
    FeedbackTextView(FeedbackViewController *owner, QWidget *parent) : QPlainTextEdit(parent), m_owner(owner) {}
    // The screen is going away: focus changes during teardown reach no one.
    void detach() { m_owner = nullptr; }

protected:
    // These are the code units an insertion will overwrite: zero without a selection.
    int selectionLength() const
    {
        const QTextCursor c = textCursor();
        return c.selectionEnd() - c.selectionStart();
    }

    // Only keys that insert text are checked, so deleting and moving still work at the limit. A
    // refused key is accepted so it does not travel on to the parent widget.
    void keyPressEvent(QKeyEvent *e) override
    {
        if (m_owner && TextLimit::insertsText(e) &&
            !m_owner->shouldChangeText(selectionLength(), int(e->text().size()))) {
            e->accept();
            return;
        }
        QPlainTextEdit::keyPressEvent(e);
    }

    void insertFromMimeData(const QMimeData *source) override
    {
        if (m_owner && source && source->hasText() &&
            !m_owner->shouldChangeText(selectionLength(), int(source->text().size())))
            return;
        QPlainTextEdit::insertFromMimeData(source);
    }

    // Only the commit string is checked. The preedit itself is never refused, which is why
    // textViewDidChange counts it separately.
    void inputMethodEvent(QInputMethodEvent *e) override
    {
        const QString commit = e->commitString();
        if (m_owner && !commit.isEmpty() && !m_owner->shouldChangeText(selectionLength(), int(commit.size()))) {
            // Keep the composition going, drop only the refused commit.
            QInputMethodEvent withoutCommit(e->preeditString(), e->attributes());
            QPlainTextEdit::inputMethodEvent(&withoutCommit);
        } else {
            QPlainTextEdit::inputMethodEvent(e);
        }
        // A composition that ends without new text changes nothing in the
        // document, yet the cut may be due now.
        if (m_owner)
            m_owner->textViewDidChange();
    }

    // The base handler runs first, so the widget already has focus when the hint is cleared and
    // the bar shown.
    void focusInEvent(QFocusEvent *e) override
    {
        QPlainTextEdit::focusInEvent(e);
        if (m_owner)
            m_owner->textViewDidBeginEditing();
    }

    void focusOutEvent(QFocusEvent *e) override
    {
        QPlainTextEdit::focusOutEvent(e);
        if (m_owner)
            m_owner->textViewDidEndEditing();
    }

private:
    FeedbackViewController *m_owner;
};
}

FeedbackViewController::FeedbackViewController(QWidget *parent) : ViewController(parent) {}

// Child widgets live on past this body until QWidget's destructor deletes them, so the text view
// could still lose focus and call into a half-destroyed screen; detaching first stops that. The
// cast holds because viewDidLoad creates the view as a FeedbackTextView.
FeedbackViewController::~FeedbackViewController()
{
    if (m_textViewContent)
        static_cast<FeedbackTextView *>(m_textViewContent)->detach();
}

void FeedbackViewController::viewDidLoad()
{
    const double w = DisplaySize::width();
    const double s = designScale();

    setBackgroundColor(VornColorHelper::colorForViewControllerBackground());

    NavBarView::addTo(this, QStringLiteral("意见反馈"));

    m_textViewContent = new FeedbackTextView(this, this);
    // The text box is 95*s high and starts 20*s under the 64-point bar. The counter row sits at
    // 125*s and the submit button at 165*s, so with s = 1 they fall at 84, 189 and 229.
    FrameQuick::setFrame(m_textViewContent, QRectF(10 * s, 64 + 20 * s, w - 20 * s, 95 * s));
    m_textViewContent->setFont(VornFontHelper::fontFor28());
    m_textViewContent->setFrameShape(QFrame::NoFrame);
    const QColor line = VornColorHelper::colorForLine();
    const QColor normal = VornColorHelper::colorForNormal();
    m_textViewContent->setStyleSheet(QStringLiteral("QPlainTextEdit { border: 0.5px solid rgb(%1, %2, %3); "
                                                    "background: white; color: rgb(%4, %5, %6); }")
                                         .arg(line.red())
                                         .arg(line.green())
                                         .arg(line.blue())
                                         .arg(normal.red())
                                         .arg(normal.green())
                                         .arg(normal.blue()));
    m_textViewContent->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textViewContent->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The hint goes in as text rather than as a placeholder; the counter stays at "0" only because
    // setHintText hides the change.
    setHintText(kHint);
    connect(m_textViewContent, &QPlainTextEdit::textChanged, this, [this] { textViewDidChange(); });

    m_leftWordLabel = ViewPlacement::plainLabel(this, VornFontHelper::fontFor28(), QColor(255, 90, 95),
                                                Qt::AlignRight | Qt::AlignVCenter);
    // The "/100" label is fixed text, so it does not follow kMaxLength.
    FrameQuick::setFrame(m_leftWordLabel, QRectF(w - 85 * s, 64 + 125 * s, 40 * s, 20 * s));
    m_leftWordLabel->setText(QStringLiteral("0"));
    QLabel *limitLabel = ViewPlacement::plainLabel(this, VornFontHelper::fontFor28(), QColor(64, 64, 64),
                                                   Qt::AlignRight | Qt::AlignVCenter);
    FrameQuick::setFrame(limitLabel, QRectF(w - 50 * s, 64 + 125 * s, 40 * s, 20 * s));
    limitLabel->setText(QStringLiteral("/100"));

    m_submitButton = new PlainButton(this);
    m_submitButton->setTag(kTagSubmit);
    FrameQuick::setFrame(m_submitButton, QRectF(10 * s, 64 + 165 * s, w - 20 * s, 44 * s));
    m_submitButton->setTitle(QStringLiteral("提交"));
    m_submitButton->setTitleColor(Qt::white);
    m_submitButton->setFont(VornFontHelper::fontFor36());
    m_submitButton->setBackgroundColor(VornColorHelper::colorForSelect());
    m_submitButton->setCornerRadius(3 * s);
    connect(m_submitButton, &PlainButton::clicked, this, [this] { btnClick(m_submitButton); });

    // The bar that rides on top of the keyboard while the text is edited.
    m_keyboardBar = new FilledView(Qt::white, this);
    // The bar is laid out now but stays hidden; textViewDidBeginEditing moves it to the top that
    // KeyboardMonitor::barTop gives each time editing starts.
    FrameQuick::setFrame(m_keyboardBar, QRectF(0, KeyboardMonitor::barTop(44 * s), w, 44 * s));
    auto *done = new PlainButton(m_keyboardBar);
    FrameQuick::setFrame(done, QRectF(w - 72 * s, 4 * s, 60 * s, 36 * s));
    done->setTitle(QStringLiteral("确定"));
    done->setTitleColor(VornColorHelper::colorForSelect());
    done->setFont(VornFontHelper::fontFor32());
    done->setCornerRadius(3);
    connect(done, &PlainButton::clicked, this, [this] { onKeyBoardDown(); });
    m_keyboardBar->hide();
}

// The flag is set only around the text change itself, so the textChanged that it fires returns
// early in textViewDidChange.
void FeedbackViewController::setHintText(const QString &text)
{
    // Text set by the screen itself is no typing: the counter stays.
    m_settingText = true;
    m_textViewContent->setPlainText(text);
    m_settingText = false;
}

// Only text exactly equal to the hint is cleared; any other text stays.
void FeedbackViewController::textViewDidBeginEditing()
{
    if (m_textViewContent->toPlainText() == kHint)
        setHintText(QString());
    FrameQuick::setTop(m_keyboardBar, KeyboardMonitor::barTop(FrameQuick::height(m_keyboardBar)));
    m_keyboardBar->show();
    m_keyboardBar->raise();
}

// Empty text is replaced by the hint, so an abandoned edit leaves the view as it started.
void FeedbackViewController::textViewDidEndEditing()
{
    if (m_textViewContent->toPlainText().isEmpty())
        setHintText(kHint);
    m_keyboardBar->hide();
}

// Below the limit any change passes, even one that goes past it: 98 units plus a 10-unit paste is
// allowed and trimmed afterwards. At or above the limit only changes that do not grow the text
// pass. Replacing 3 selected units by 2 is allowed; typing 1 with nothing selected is refused.
bool FeedbackViewController::shouldChangeText(int rangeLength, int replacementLength) const
{
    if (m_textViewContent->toPlainText().size() < kMaxLength)
        return true;
    return replacementLength <= rangeLength;
}

// Reads the uncommitted input-method text from the layout of the cursor's block; a block without a
// layout yields an empty string.
QString FeedbackViewController::markedText() const
{
    const QTextBlock block = m_textViewContent->textCursor().block();
    return block.layout() ? block.layout()->preeditAreaText() : QString();
}

void FeedbackViewController::textViewDidChange()
{
    if (m_settingText)
        return;
    const QString marked = markedText();
    const QString text = m_textViewContent->toPlainText();
    // Trimming waits while a composition is pending, so the input method is not cut off mid-word;
    // the commit that ends the composition brings the trim. With 104 units and no composition,
    // everything from TextLimit::cutLength's position to the end is removed and the cursor is
    // moved to the end.
    if (marked.isEmpty() && text.size() > kMaxLength) {
        QTextCursor cursor(m_textViewContent->document());
        cursor.setPosition(TextLimit::cutLength(text, kMaxLength));
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        // The guard keeps the removal's own textChanged from re-entering this method.
        m_settingText = true;
        cursor.removeSelectedText();
        m_settingText = false;
        m_textViewContent->moveCursor(QTextCursor::End);
    }
    // The counter shows committed plus composing units: 95 committed and 3 composing read 98.
    const qsizetype length = m_textViewContent->toPlainText().size() + marked.size();
    m_leftWordLabel->setText(QString::number(length));
}

// clearFocus brings the focus-out callback only when the view had focus, so the end-of-editing
// step is also called directly. When both run, the second finds the hint already in place and the
// bar already hidden.
void FeedbackViewController::onKeyBoardDown()
{
    m_textViewContent->clearFocus();
    textViewDidEndEditing();
}

void FeedbackViewController::mousePressEvent(QMouseEvent *event)
{
    onKeyBoardDown();
    ViewController::mousePressEvent(event);
}

// Editing ends first, so empty text turns back into the hint; the hint then counts as no content.
void FeedbackViewController::btnClick(PlainButton *sender)
{
    if (sender->tag() != kTagSubmit)
        return;
    onKeyBoardDown();
    const QString text = m_textViewContent->toPlainText();
    if (!text.isEmpty() && text != kHint)
        loadData();
    else
        AlertService::instance().showMessage(QStringLiteral("请填写反馈内容"));
}

void FeedbackViewController::loadData()
{
    ZepHttpRequest request(setNewVersionHOST(QStringLiteral("index.php/Home/Managenew/face")));
    request.setPostValue(m_textViewContent->toPlainText(), QStringLiteral("content"));
    request.setPostValue(LoginRecord::manageId(), QStringLiteral("mid"));
    ScreenRequest::send(
        this, request,
        [this](const std::optional<QJsonObject> &answer) {
            // After a late answer the screen may have no navigation controller, and then nothing
            // is shown.
            QPointer<NavigationController> nav = navigationController();
            if (!nav)
                return;
            // Only a JSON answer that says so is a success: no answer, or one
            // that is not JSON, keeps the text for another try.
            if (StatusAnswer::succeeded(answer)) {
                TarnShowView::showView(nav, QStringLiteral("反馈成功"));
                nav->popViewControllerAnimated(true);
            } else {
                TarnShowView::showView(nav, QStringLiteral("反馈失败"));
            }
        },
        [this] {
            // A transport failure is reported like a refusal, and the text stays for another try.
            if (QPointer<NavigationController> nav = navigationController())
                TarnShowView::showView(nav, QStringLiteral("反馈失败"));
        });
}
