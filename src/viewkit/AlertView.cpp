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
#include <QVBoxLayout>

AlertService::Presenter AlertView::presenter()
{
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
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(host->rect());
    host->installEventFilter(this);

    auto *card = new QWidget(this);
    card->setObjectName("alertCard");
    card->setStyleSheet("#alertCard { background: white; border-radius: 12px; }"
                        "QPushButton { border: none; border-top: 1px solid #dddddd; padding: 10px;"
                        " color: #1a73e8; font-size: 16px; background: transparent; }");
    auto *box = new QVBoxLayout(card);
    box->setContentsMargins(0, 16, 0, 0);
    box->setSpacing(8);
    auto addLabel = [&](const QString &text, bool bold) {
        if (text.isEmpty())
            return;
        auto *label = new QLabel(card);
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        label->setContentsMargins(16, 0, 16, 0);
        QFont f = label->font();
        f.setPixelSize(bold ? 17 : 14);
        f.setBold(bold);
        label->setFont(f);
        box->addWidget(label);
    };
    addLabel(alert.title, true);
    addLabel(alert.message, false);
    if (alert.hasTextField) {
        m_field = new QLineEdit(card);
        m_field->setPlaceholderText(alert.textPlaceholder);
        if (alert.secureTextEntry)
            m_field->setEchoMode(QLineEdit::Password);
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
        b->installEventFilter(this);
        connect(b, &QPushButton::clicked, this, [this, i] {
            const QString text = m_field ? m_field->text() : QString();
            AlertService::instance().answer(m_id, i, text);
        });
        buttons->addWidget(b);
    }
    box->addLayout(buttons);

    const int w = qMin(270, host->width() - 40);
    card->setFixedWidth(w);
    card->adjustSize();
    card->move((width() - w) / 2, (height() - card->height()) / 2);

    connect(&AlertService::instance(), &AlertService::alertClosed, this, [this](int closed) {
        if (closed != m_id)
            return;
        restoreFocus();
        close();
    });
    show();
    raise();
    m_shownAt = Ticker::now();
    if (m_field)
        m_field->setFocus();
    else
        setFocus();
}

AlertView *AlertView::holding(QWidget *widget)
{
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
    return Ticker::now() - m_shownAt >= ScreenTransition::durationMs();
}

bool AlertView::eventFilter(QObject *watched, QEvent *event)
{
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
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void AlertView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 100));
}
