/*
 * Draws AlertService alerts as a dimmed overlay with a centred card, and sends the user's answers
 * back to the service. The constructor builds the card: title, scrollable message, optional field
 * and one button per entry. It then takes the focus and notes when it appeared. A click, Enter or
 * Escape calls AlertService::answer with a button index and the field text. The view closes only
 * when the service reports alertClosed for its id. Its event filter refits the card on host
 * resizes, passes the field's Enter and Escape to answerKey, and drops button presses until
 * takesPresses.
 */
#include "viewkit/AlertView.h"

#include "device/Ticker.h"
#include "viewkit/ScreenTransition.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// A title or message: wraps at words, and anywhere within a run too long
// for a line (a server's unbroken text), so that all of it is in the card.
class MessageLabel : public QLabel
{
public:
    using QLabel::QLabel;

    // Lays the text out at the width less the horizontal margins, rounds the summed line heights
    // up, and adds the vertical margins.
    int heightForWidth(int width) const override
    {
        const QMargins m = contentsMargins();
        QTextLayout layout;
        return int(std::ceil(layOut(layout, width - m.left() - m.right()))) + m.top() + m.bottom();
    }
    QSize sizeHint() const override
    {
        // Until the label has a width, it sizes itself as if it were 200 wide.
        const int w = width() > 0 ? width() : 200;
        return {w, heightForWidth(w)};
    }
    // A zero minimum lets the layout give the label any width; its height then follows
    // heightForWidth.
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        const QRect r = contentsRect();
        QTextLayout layout;
        layOut(layout, r.width());
        layout.draw(&p, r.topLeft());
    }

private:
    // Newlines become line separators so the breaks happen inside the one layout. Each line is at
    // least 1 wide, so a zero or negative width still lays out. The result is the total height of
    // the lines.
    double layOut(QTextLayout &layout, double width) const
    {
        QString text = this->text();
        text.replace(u'\n', QChar::LineSeparator);
        QTextOption option(Qt::AlignHCenter);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setText(text);
        layout.setFont(font());
        layout.setTextOption(option);
        double y = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(std::max(1.0, width));
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout.endLayout();
        return y;
    }
};

}

AlertService::Presenter AlertView::presenter()
{
    // Returns null when the host is not a widget.
    return [](int id, const Alert &alert, QObject *host) -> QObject * {
        auto *widget = qobject_cast<QWidget *>(host);
        return widget ? new AlertView(id, alert, widget) : nullptr;
    };
}

AlertView::AlertView(int id, const Alert &alert, QWidget *host)
    : QWidget(host),
      m_id(id),
      m_buttons(int(alert.buttons.size())),
      m_focusBefore(QApplication::focusWidget())
{
    // An alert after an alert returns to where the first one found the focus.
    if (AlertView *earlier = holding(m_focusBefore))
        m_focusBefore = earlier->m_focusBefore;
    // Deleting on close lets the alertClosed handler's close() destroy the view.
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    // The view covers the whole host, so the backdrop takes every press outside the card.
    setGeometry(host->rect());
    host->installEventFilter(this);

    auto *card = new QWidget(this);
    m_card = card;
    card->setObjectName("alertCard");
    card->setStyleSheet("#alertCard { background: white; border-radius: 12px; }"
                        "QScrollArea, #alertMessage { background: transparent; border: none; }"
                        "QPushButton { border: none; border-top: 1px solid #dddddd; padding: 10px;"
                        " color: #1a73e8; font-size: 16px; background: transparent; }");
    auto *box = new QVBoxLayout(card);
    box->setContentsMargins(0, 16, 0, 0);
    box->setSpacing(8);
    // Titles are 17 px bold; messages are 14 px regular.
    auto makeLabel = [&](const QString &text, bool bold, QWidget *parent) -> QLabel * {
        auto *label = new MessageLabel(parent);
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        label->setContentsMargins(16, 0, 16, 0);
        QFont f = label->font();
        f.setPixelSize(bold ? 17 : 14);
        f.setBold(bold);
        label->setFont(f);
        return label;
    };
    if (!alert.title.isEmpty())
        box->addWidget(makeLabel(alert.title, true, card));
    if (!alert.message.isEmpty()) {
        // The message scrolls when the host has no room for all of it: the
        // buttons stay on the window.
        m_messageArea = new QScrollArea(card);
        m_messageArea->setFrameShape(QFrame::NoFrame);
        m_messageArea->setWidgetResizable(true);
        m_messageArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_messageArea->viewport()->setAutoFillBackground(false);
        // The label is made without a parent; setWidget puts it inside the scroll area.
        m_message = makeLabel(alert.message, false, nullptr);
        m_message->setObjectName("alertMessage");
        m_messageArea->setWidget(m_message);
        box->addWidget(m_messageArea);
    }
    if (alert.hasTextField) {
        m_field = new QLineEdit(card);
        m_field->setPlaceholderText(alert.textPlaceholder);
        if (alert.secureTextEntry)
            m_field->setEchoMode(QLineEdit::Password);
        // The field is filtered so that Enter and Escape answer the alert before the line edit
        // handles them.
        m_field->installEventFilter(this);
        auto *row = new QHBoxLayout;
        row->setContentsMargins(16, 0, 16, 8);
        row->addWidget(m_field);
        box->addLayout(row);
    }
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    for (int i = 0; i < alert.buttons.size(); ++i) {
        auto *b = new QPushButton(alert.buttons[i], card);
        b->setCursor(Qt::PointingHandCursor);
        // Each button is filtered so that takesPresses can hold back presses that come too early.
        b->installEventFilter(this);
        connect(b, &QPushButton::clicked, this, [this, i] {
            // A click only answers; the view stays until the service closes alert m_id.
            const QString text = m_field ? m_field->text() : QString();
            AlertService::instance().answer(m_id, i, text);
        });
        buttons->addWidget(b);
    }
    box->addLayout(buttons);

    // A press anywhere on the alert (a button it does not take yet, the
    // message, the backdrop) takes the focus to the alert itself, which
    // hands it to its field: typing goes on in the field.
    for (QWidget *w : findChildren<QWidget *>()) {
        if (w != m_field && !(m_field && m_field->isAncestorOf(w)))
            w->setFocusPolicy(Qt::NoFocus);
    }
    if (m_field)
        setFocusProxy(m_field);
    // The card is sized before the first show.
    layoutCard();

    connect(&AlertService::instance(), &AlertService::alertClosed, this, [this](int closed) {
        if (closed != m_id)
            return;
        // The focus is restored before closing, while this view can still recognise its own
        // widgets through holding.
        restoreFocus();
        close();
    });
    show();
    raise();
    // takesPresses measures from this moment.
    m_shownAt = Ticker::now();
    if (m_field)
        m_field->setFocus();
    else
        setFocus();
}

double AlertView::messageAreaHeight(double messageHeight, double restHeight, double hostHeight, double lineHeight)
{
    const double room = hostHeight - 2 * kEdge - restHeight;
    return std::max(std::min(messageHeight, room), std::min(messageHeight, lineHeight));
}

void AlertView::layoutCard()
{
    const QWidget *host = parentWidget();
    // The card is 270 wide, or narrower so that it keeps kEdge from both sides of the host.
    const double width = std::min(270.0, host->width() - 2.0 * kEdge);
    m_card->setFixedWidth(int(std::lround(width)));
    if (m_messageArea) {
        m_message->ensurePolished();
        const double messageHeight = m_message->heightForWidth(m_card->width());
        // Collapsing the area first makes the card's natural height that of the rest alone.
        m_messageArea->setFixedHeight(0);
        m_card->adjustSize();
        const double rest = m_card->height();
        const int area = int(std::lround(
            messageAreaHeight(messageHeight, rest, host->height(), m_message->fontMetrics().lineSpacing())));
        // A message that fits shows no scroll bar, one that does not always does.
        m_messageArea->setVerticalScrollBarPolicy(area >= messageHeight ? Qt::ScrollBarAlwaysOff
                                                                        : Qt::ScrollBarAlwaysOn);
        m_messageArea->setFixedHeight(area);
    }
    m_card->adjustSize();
    // Centres the card in the host, rounding each offset to whole pixels.
    m_card->move(int(std::lround((host->width() - m_card->width()) / 2.0)),
                 int(std::lround((host->height() - m_card->height()) / 2.0)));
}

AlertView *AlertView::holding(QWidget *widget)
{
    // Walks up the parents from the widget itself; a null widget gives null.
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *alert = qobject_cast<AlertView *>(w))
            return alert;
    }
    return nullptr;
}

void AlertView::restoreFocus()
{
    // Typing goes on where it was before the alert, unless the screen moved
    // the focus itself while the alert was open.
    QWidget *now = QApplication::focusWidget();
    if (now && holding(now) != this)
        return;
    QWidget *before = m_focusBefore;
    // A widget inside another alert is not taken back; the focus is cleared instead.
    if (before && before->isVisible() && before->isEnabled() && !holding(before)) {
        before->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Nothing had the focus: closing would hand it to the next field in the
    // chain (a search field would begin a search and empty its list).
    if (now)
        now->clearFocus();
}

void AlertView::keyPressEvent(QKeyEvent *event)
{
    if (!answerKey(event->key()))
        QWidget::keyPressEvent(event);
}

bool AlertView::answerKey(int key)
{
    // With 3 buttons, Enter answers 2 and Escape answers 0. With none, both give -1, so the key is
    // left unconsumed.
    int index = -1;
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        index = defaultIndex(m_buttons);
    else if (key == Qt::Key_Escape)
        index = cancelIndex(m_buttons);
    if (index < 0)
        return false;
    AlertService::instance().answer(m_id, index, m_field ? m_field->text() : QString());
    return true;
}

bool AlertView::takesPresses() const
{
    // Compares Ticker time since the show with the length of a screen transition.
    return Ticker::now() - m_shownAt >= ScreenTransition::durationMs();
}

bool AlertView::eventFilter(QObject *watched, QEvent *event)
{
    // Only presses are dropped; releases and other events reach the button as usual.
    if (qobject_cast<QPushButton *>(watched) && !takesPresses()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
            return true;
        default:
            break;
        }
    }
    if (watched == m_field && event->type() == QEvent::KeyPress && answerKey(static_cast<QKeyEvent *>(event)->key()))
        return true;
    // The host was filtered in the constructor; its resizes refit the overlay and the card.
    if (watched == parent() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        layoutCard();
    }
    return QWidget::eventFilter(watched, event);
}

void AlertView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // A black backdrop at alpha 100 dims the host behind the card.
    p.fillRect(rect(), QColor(0, 0, 0, 100));
}
