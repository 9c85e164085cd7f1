/*
 * A reply input bar near the bottom of the screen that rides up with the keyboard and resizes the
 * list above it as it moves. Return or Enter sends the text through sendPressed and clears the
 * box. A press anywhere on the screen outside the box drops focus; to catch these, the box filters
 * every application event from construction to destruction. rideUp and rideDown are driven from
 * outside with the keyboard's height and duration. Both funnel into moveTo, which cancels any move
 * in flight before animating the box's top and the list's height together.
 */
#include "repair/OrderReplyBox.h"

#include "ui/FrameQuick.h"
#include "ui/ViewPlacement.h"
#include "ui/VornColorHelper.h"
#include "ui/VornFontHelper.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/KeyboardMonitor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>

OrderReplyBox::OrderReplyBox(QWidget *screen, QWidget *list) : FilledView(Qt::white, screen), m_list(list)
{
    const double W = DisplaySize::width(), H = DisplaySize::height();
    // The box starts with its top at H − 50 and a height of 40.
    FrameQuick::setFrame(this, QRectF(0, H - 50, W, 40));
    m_textView = new QPlainTextEdit(this);
    m_textView->setFont(VornFontHelper::systemFont(16));
    m_textView->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: transparent; border: 1px solid rgb(234,234,234); }"));
    m_textView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FrameQuick::setFrame(m_textView, QRectF(0, 0, W, 40));
    // Filtering the text view lets Enter be caught before the edit can insert a line break.
    m_textView->installEventFilter(this);
    // Only a tap or "回复业主" raises the keyboard, never the window's first focus.
    m_textView->setFocusPolicy(Qt::ClickFocus);
    // The placeholder is a separate label over the edit, shown only while the text is empty.
    m_placeholderLabel = ViewPlacement::plainLabel(this, VornFontHelper::systemFont(16),
                                                   VornColorHelper::colorForNormal(), Qt::AlignLeft | Qt::AlignVCenter);
    m_placeholderLabel->setText(QStringLiteral("请输入回复内容"));
    FrameQuick::setFrame(m_placeholderLabel, QRectF(10, 0, W - 20, 30));
    connect(m_textView, &QPlainTextEdit::textChanged, this, [this] { updatePlaceholder(); });
    // A tap anywhere on the screen puts the keyboard away.
    qApp->installEventFilter(this);
}

OrderReplyBox::~OrderReplyBox()
{
    qApp->removeEventFilter(this);
}

bool OrderReplyBox::eventFilter(QObject *watched, QEvent *event)
{
    // Outside presses matter only while the field has focus.
    if (event->type() == QEvent::MouseButtonPress && m_textView->hasFocus()) {
        auto *w = qobject_cast<QWidget *>(watched);
        QWidget *screen = parentWidget();
        // Judged by where it lands: a press on the field's frame goes on to
        // the box's parents, and is still no tap outside the box.
        const QPointF at = static_cast<QMouseEvent *>(event)->globalPosition();
        // The press must hit a non-window widget inside the screen and land outside the box's
        // rectangle. For example, a press on the list drops focus, while a press on the field does
        // not.
        if (w && !w->isWindowType() && screen && screen->isAncestorOf(w) &&
            !rect().contains(mapFromGlobal(at).toPoint()))
            putAway();
    }
    if (watched == m_textView && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // The Send key: the text goes and no line break is typed.
            const QString text = m_textView->toPlainText();
            // The signal is emitted for empty text too.
            emit sendPressed(text);
            m_textView->clear();
            m_textView->clearFocus();
            updatePlaceholder();
            // Returning true consumes the key, so the edit never sees the Enter.
            return true;
        }
    }
    return FilledView::eventFilter(watched, event);
}

void OrderReplyBox::focusInput()
{
    m_textView->setFocus(Qt::OtherFocusReason);
}

void OrderReplyBox::putAway()
{
    m_textView->clearFocus();
    // The placeholder is hidden outright here. The next updatePlaceholder, as run by rideUp and
    // rideDown, shows it again if the field is empty.
    m_placeholderLabel->hide();
}

void OrderReplyBox::updatePlaceholder()
{
    m_placeholderLabel->setHidden(!m_textView->toPlainText().isEmpty());
}

void OrderReplyBox::rideUp(double height, int durationMs)
{
    const double H = DisplaySize::height();
    updatePlaceholder();
    raise();
    // Moving up puts the box's top at H − 40 − height and sets the list's height to H − 115 −
    // height. For example, with H = 568 and a 216-point keyboard, the box's top is 312 and the
    // list is 237 high. raise() keeps the box above its siblings.
    moveTo(H - 40 - height, H - 115 - height, durationMs);
}

void OrderReplyBox::rideDown(int durationMs)
{
    const double H = DisplaySize::height();
    updatePlaceholder();
    // Moving down puts the box's top at H, just past the bottom edge, and returns the list to H −
    // 115.
    moveTo(H, H - 115, durationMs);
    // Once the keyboard has gone, the box gives it up for good.
    QPointer<QPlainTextEdit> input(m_textView);
    Ticker::after(this, durationMs, [input] {
        if (input && !KeyboardMonitor::instance().isVisible())
            input->clearFocus();
    });
}

void OrderReplyBox::moveTo(double top, double listHeight, int durationMs)
{
    // Cancelling first stops two moves from fighting over the frames. The new move starts from the
    // current frames, even if they are partway through an earlier move.
    Ticker::cancel(m_move);
    const QRectF fromBox = FrameQuick::frame(this);
    const QRectF fromList = m_list ? FrameQuick::frame(m_list) : QRectF();
    m_move = Ticker::animate(this, durationMs, [this, fromBox, fromList, top, listHeight](double t) {
        QRectF box = fromBox;
        box.moveTop(fromBox.top() + (top - fromBox.top()) * t);
        FrameQuick::setFrame(this, box);
        // Without a list, only the box moves.
        if (!m_list)
            return;
        QRectF list = fromList;
        list.setHeight(fromList.height() + (listHeight - fromList.height()) * t);
        FrameQuick::setFrame(m_list, list);
    });
}
