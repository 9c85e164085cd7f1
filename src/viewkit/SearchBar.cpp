/*
 * Builds a search bar from a frameless QLineEdit and a cancel button drawn over a painted grey
 * strip, with an optional rounded white field and a magnifier icon. fieldBox computes the field
 * rectangle once for both layoutParts and paintEvent, so the painted box and the edit stay
 * aligned, and showing the cancel button narrows it. User edits, Return, focus changes and Escape
 * on the edit are forwarded as the bar's own signals.
 */
#include "viewkit/SearchBar.h"

#include "viewkit/PlainButton.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
constexpr double kMargin = 8;
constexpr double kIconSpace = 26;
const QColor kBar(201, 201, 206);
}

SearchBar::SearchBar(QWidget *parent) : QWidget(parent), m_field(new QLineEdit(this)), m_cancel(new PlainButton(this))
{
    m_field->setFrame(false);
    m_field->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: rgb(40, 40, 40); }"));
    QFont font = m_field->font();
    font.setPixelSize(14);
    m_field->setFont(font);
    m_field->installEventFilter(this);
    // textEdited fires only for user edits, so setText does not emit textDidChange.
    connect(m_field, &QLineEdit::textEdited, this, &SearchBar::textDidChange);
    connect(m_field, &QLineEdit::returnPressed, this, &SearchBar::searchButtonClicked);

    m_cancel->setTitle(QStringLiteral("取消"));
    m_cancel->setTitleColor(QColor(255, 90, 95));
    QFont cancelFont = m_cancel->font();
    cancelFont.setPixelSize(15);
    m_cancel->setFont(cancelFont);
    m_cancel->hide();
    connect(m_cancel, &PlainButton::clicked, this, &SearchBar::cancelButtonClicked);
}

QString SearchBar::text() const
{
    return m_field->text();
}

void SearchBar::setText(const QString &text)
{
    m_field->setText(text);
}

QString SearchBar::placeholder() const
{
    return m_field->placeholderText();
}

void SearchBar::setPlaceholder(const QString &text)
{
    m_field->setPlaceholderText(text);
}

void SearchBar::setShowsCancelButton(bool shown)
{
    // An unchanged value triggers no relayout.
    if (m_showsCancel == shown)
        return;
    m_showsCancel = shown;
    m_cancel->setVisible(shown);
    layoutParts();
    update();
}

void SearchBar::setLook(const Look &look)
{
    m_look = look;
    layoutParts();
    update();
}

bool SearchBar::isEditing() const
{
    return m_field->hasFocus();
}

void SearchBar::endEditing()
{
    // Clearing focus sends FocusOut, so textDidEndEditing is emitted.
    if (m_field->hasFocus())
        m_field->clearFocus();
}

bool SearchBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field) {
        switch (event->type()) {
        case QEvent::FocusIn:
            emit textDidBeginEditing();
            break;
        case QEvent::FocusOut:
            emit textDidEndEditing();
            break;
        case QEvent::KeyPress:
            // Escape is consumed only while the cancel button is shown; otherwise the edit gets
            // it.
            if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && m_showsCancel) {
                emit cancelButtonClicked();
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QRectF SearchBar::fieldBox() const
{
    // The field spans from the left margin to the right margin, less the cancel width when the
    // button is shown; width and height never go below 0.
    const double right = width() - kMargin - (m_showsCancel ? m_look.cancelWidth : 0);
    return QRectF(kMargin, m_look.fieldInset, std::max(0.0, right - kMargin),
                  std::max(0.0, height() - 2 * m_look.fieldInset));
}

void SearchBar::layoutParts()
{
    const QRectF box = fieldBox();
    // With the magnifier the edit starts kIconSpace in from the box, leaving room for the painted
    // icon, and stops 4 short of the box's right edge.
    if (m_look.magnifier)
        m_field->setGeometry(
            QRectF(box.left() + kIconSpace, box.top(), std::max(0.0, box.width() - kIconSpace - 4), box.height())
                .toRect());
    else
        m_field->setGeometry(box.toRect());
    // The cancel button is laid out even while hidden, anchored cancelInset from the right edge.
    m_cancel->setGeometry(
        QRectF(width() - m_look.cancelWidth - m_look.cancelInset, 0, m_look.cancelWidth, height()).toRect());
}

void SearchBar::resizeEvent(QResizeEvent *)
{
    layoutParts();
}

void SearchBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), kBar);
    // Without the magnifier look, neither the white field box nor the icon is painted; only the
    // bar colour is.
    if (!m_look.magnifier)
        return;
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = fieldBox();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(box, 5, 5);
    // The magnifier: a ring and a handle.
    const QPointF c(box.left() + 14, box.center().y() - 1);
    p.setPen(QPen(QColor(142, 142, 147), 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 5, 5);
    p.drawLine(c + QPointF(3.6, 3.6), c + QPointF(7, 7));
}
