#include "desk/ContactsSearchBar.h"

#include "ui/FrameQuick.h"
#include "ui/VornColorHelper.h"
#include "ui/VornFontHelper.h"
#include "viewkit/PlainButton.h"

#include <QEvent>
#include <QLineEdit>

namespace {
constexpr double kMargin = 8;
constexpr double kCancelWidth = 52;
}

ContactsSearchBar::ContactsSearchBar(QWidget *parent)
    : QWidget(parent),
      m_field(new QLineEdit(this)),
      m_cancel(new PlainButton(this))
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(201, 201, 206));
    setPalette(palette);

    m_field->setFont(VornFontHelper::fontFor28());
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: white; border: none; border-radius: 5px; "
                                          "padding-left: 8px; color: black; }"));
    m_field->installEventFilter(this);
    connect(m_field, &QLineEdit::returnPressed, this, &ContactsSearchBar::searchButtonClicked);

    m_cancel->setTitle(QStringLiteral("取消"));
    m_cancel->setTitleColor(VornColorHelper::colorForSelect());
    m_cancel->setFont(VornFontHelper::fontFor32());
    m_cancel->hide();
    connect(m_cancel, &PlainButton::clicked, this, &ContactsSearchBar::cancelButtonClicked);
    layoutParts();
}

QString ContactsSearchBar::text() const
{
    return m_field->text();
}

void ContactsSearchBar::setText(const QString &text)
{
    m_field->setText(text);
}

void ContactsSearchBar::setPlaceholder(const QString &text)
{
    m_field->setPlaceholderText(text);
}

void ContactsSearchBar::setShowsCancelButton(bool shown)
{
    m_cancel->setVisible(shown);
    layoutParts();
}

bool ContactsSearchBar::showsCancelButton() const
{
    return !m_cancel->isHidden();
}

void ContactsSearchBar::resignFirstResponder()
{
    if (m_field->hasFocus())
        m_field->clearFocus();
}

bool ContactsSearchBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field) {
        if (event->type() == QEvent::FocusIn)
            emit textDidBeginEditing();
        else if (event->type() == QEvent::FocusOut)
            emit textDidEndEditing();
    }
    return QWidget::eventFilter(watched, event);
}

void ContactsSearchBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void ContactsSearchBar::layoutParts()
{
    const double w = width();
    const double cancel = m_cancel->isHidden() ? 0 : kCancelWidth;
    FrameQuick::setFrame(m_field, QRectF(kMargin, 6, qMax(0.0, w - 2 * kMargin - cancel), kHeight - 12));
    FrameQuick::setFrame(m_cancel, QRectF(w - kCancelWidth, 0, kCancelWidth, kHeight));
}
