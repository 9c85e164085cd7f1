/*
 * Lays out and paints the point rows. refreshView derives a PointState from the point, the kind of
 * work and the task state. It then loads the icon, sets the name, the timeline and the start and
 * end marks, and shows or enables the check button, whose user-info text records the row.
 * paintEvent draws everything else from those fields. The button is placed from the card frame
 * both at refresh and on resize, and its click reaches the delegate through gotoCheckDevice only
 * while the delegate is still set.
 */
#include "patrol/VornDevicePatrolTableViewCell.h"

#include "device/Resources.h"
#include "ui/DesignScale.h"
#include "ui/FrameQuick.h"
#include "ui/UserInfoButton.h"
#include "ui/VornColorHelper.h"
#include "ui/VornFontHelper.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

VornDevicePatrolTableViewCell::VornDevicePatrolTableViewCell(QWidget *parent) : TableViewCell(kReuseIdentifier, parent)
{
    setSelectionStyleEnabled(false);
    setSeparatorVisible(false);
    setBackgroundColor(VornColorHelper::colorForViewControllerBackground());
    // The arrow is loaded once per cell, and it is drawn only when the state asks for it and no
    // button is visible.
    m_arrow = Resources::image(QStringLiteral("Vorn_AUVC_Arrow"));

    m_checkButton = new UserInfoButton(this);
    m_checkButton->setTitle(QStringLiteral("检查"));
    m_checkButton->setFont(VornFontHelper::fontFor28());
    m_checkButton->setTitleColor(VornColorHelper::colorForSelect());
    m_checkButton->setTitleColor(VornColorHelper::colorForNormal(), PlainButton::Disabled);
    m_checkButton->hide();
    // The lambda passes the cell's own button, so the delegate can read the row back from it.
    connect(m_checkButton, &PlainButton::clicked, this, [this] { gotoCheckDevice(m_checkButton); });
}

void VornDevicePatrolTableViewCell::setDelegate(VornDevicePatrolTableViewCellDelegate *delegate)
{
    m_delegate.set(delegate);
}

void VornDevicePatrolTableViewCell::gotoCheckDevice(QAbstractButton *button)
{
    if (m_delegate)
        m_delegate->gotoCheckDevice(button);
}

void VornDevicePatrolTableViewCell::refreshView(const VornDevicePatrolLineModel &model,
                                                const QList<VornDevicePatrolLineModel> &listArray,
                                                const IndexPath &indexPath, const QString &taskStatus,
                                                unsigned lineDetailType)
{
    // The row text is rewritten on every refresh, so a recycled cell reports its current row and
    // not a previous one.
    m_checkButton->setStrUserInfo(QString::number(indexPath.row));
    m_state = PatrolLook::pointState(model, lineDetailType, taskStatus);
    m_icon = m_state.icon.isEmpty() ? QPixmap() : Resources::image(m_state.icon);
    m_name = PatrolLook::orDash(model.name);

    const int count = int(listArray.size());
    m_timeline = PatrolLook::pointTimeline(indexPath.row, count);
    // The start mark shows only on the first row of a list of two or more, and the end mark only
    // on a last row that is not also the first. A single-row list shows neither, and in a 3-row
    // list row 0 gets the start and row 2 the end.
    m_showStart = indexPath.row == 0 && count >= 2;
    m_showEnd = indexPath.row == count - 1 && indexPath.row != 0;

    m_checkButton->setVisible(m_state.checkButton);
    m_checkButton->setEnabled(m_state.checkEnabled);
    placeButton();
    update();
}

QRectF VornDevicePatrolTableViewCell::cardFrame() const
{
    const double s = designScale();
    // At a width of 375 and s = 1, the card is (40, 0, 325, 70).
    return QRectF(40 * s, 0, width() - 50 * s, 70 * s);
}

void VornDevicePatrolTableViewCell::placeButton()
{
    const QRectF card = cardFrame();
    // The button is 60 by 30, with its right edge 10 design units inside the card and its centre
    // on the card's middle. In that card it lands at (295, 20).
    FrameQuick::setFrame(m_checkButton, QRectF(card.right() - 10 * designScale() - 60, card.center().y() - 15, 60, 30));
}

void VornDevicePatrolTableViewCell::resizeEvent(QResizeEvent *event)
{
    TableViewCell::resizeEvent(event);
    placeButton();
}

void VornDevicePatrolTableViewCell::paintEvent(QPaintEvent *)
{
    const double s = designScale();
    QPainter p(this);
    p.fillRect(rect(), VornColorHelper::colorForViewControllerBackground());

    // Timeline, icon, and the start and end marks.
    if (m_timeline.shown)
        p.fillRect(PatrolLook::timelineRect(m_timeline, 19.5 * s, PatrolLook::kPointRowHeight * s, height()),
                   VornColorHelper::colorForNormal());
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF icon(12.5 * s, 25 * s, 15 * s, 15 * s);
    if (!m_icon.isNull())
        p.drawPixmap(icon, m_icon, QRectF(m_icon.rect()));
    const QFont sub = VornFontHelper::fontForSubTitle();
    p.setFont(sub);
    p.setPen(VornColorHelper::colorForNormal());
    if (m_showStart)
        p.drawText(QRectF(0, icon.top() - 20 * s, 40 * s, 20 * s), Qt::AlignCenter, QStringLiteral("起点"));
    if (m_showEnd)
        p.drawText(QRectF(0, icon.bottom(), 40 * s, 20 * s), Qt::AlignCenter, QStringLiteral("终点"));

    // The card.
    const QRectF card = cardFrame();
    const double hair = 0.5;
    p.fillRect(card, Qt::white);
    p.setPen(QPen(VornColorHelper::colorForLine(), hair));
    p.drawRect(card.adjusted(hair / 2, hair / 2, -hair / 2, -hair / 2));

    const QFont font = VornFontHelper::fontFor28();
    const QFontMetricsF fm(font);
    p.setFont(font);
    double textRight = card.right() - 10 * s;
    // The cell paints a rounded outline around the button's frame, in the select colour when the
    // button is enabled and the line colour when it is not. The name and state text then stop 5
    // units short of the button.
    if (m_checkButton->isVisible()) {
        const QRectF b = FrameQuick::frame(m_checkButton);
        textRight = b.left() - 5 * s;
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath outline;
        outline.addRoundedRect(b.adjusted(hair / 2, hair / 2, -hair / 2, -hair / 2), 4 * s, 4 * s);
        p.fillPath(outline, Qt::white);
        p.setPen(QPen(m_checkButton->isEnabled() ? VornColorHelper::colorForSelect() : VornColorHelper::colorForLine(),
                      hair));
        p.drawPath(outline);
        // Antialiasing is turned off again, so it applies only to the outline.
        p.setRenderHint(QPainter::Antialiasing, false);
    } else if (m_state.arrow && !m_arrow.isNull()) {
        const QSizeF a = m_arrow.deviceIndependentSize();
        const QRectF arrow(card.right() - 10 * s - a.width(), card.center().y() - a.height() / 2, a.width(),
                           a.height());
        p.drawPixmap(arrow, m_arrow, QRectF(m_arrow.rect()));
        // With the arrow showing, the text stops 5 units short of it. With neither button nor
        // arrow, the text runs to 10 units inside the card.
        textRight = arrow.left() - 5 * s;
    }
    const double textLeft = card.left() + 10 * s;
    // The width is clamped at zero, so a narrow card gives an empty text width rather than a
    // negative one.
    const double textW = qMax(0.0, textRight - textLeft);

    p.setPen(VornColorHelper::colorForBlack());
    p.drawText(QRectF(textLeft, card.top() + 10 * s, textW, 25 * s),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, fm.elidedText(m_name, Qt::ElideRight, textW));

    // The state: a grey prefix, then the state's colour.
    const QRectF line(textLeft, card.top() + 35 * s, textW, 25 * s);
    // The text is elided first and split afterwards. greyPrefix counts characters and is clamped
    // to the elided length, so a prefix of 5 on a text elided to 3 characters paints all three
    // grey and nothing in the state colour.
    const QString text = fm.elidedText(m_state.text, Qt::ElideRight, textW);
    const int grey = qMin(int(m_state.greyPrefix), int(text.size()));
    double x = line.left();
    if (grey > 0) {
        const QString head = text.left(grey);
        p.setPen(VornColorHelper::colorForNormal());
        p.drawText(QRectF(x, line.top(), textW, line.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   head);
        // The coloured part starts where the grey part's advance ends, so the two parts read as
        // one line.
        x += fm.horizontalAdvance(head);
    }
    p.setPen(m_state.color);
    p.drawText(QRectF(x, line.top(), line.right() - x, line.height()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text.mid(grey));
}
