/*
 * Builds and paints one owner row of the directory list. The constructor lays out the round
 * avatar, the name, telephone and room labels, the room icon and the call button once, all sized
 * by the design scale. refresh fills them for each owner as the table reuses the cell. The call
 * button's title carries the row as "section-row", and indexPathOf parses it back so the
 * controller can tell which owner a tapped button stands for. paintEvent draws the bottom line and
 * two side lines snapped to device pixels.
 */
#include "desk/ContactsTableViewCell.h"

#include "core/Verification.h"
#include "device/Resources.h"
#include "ui/DesignScale.h"
#include "ui/FrameQuick.h"
#include "ui/ViewPlacement.h"
#include "ui/VornFontHelper.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/ImageView.h"
#include "viewkit/PlainButton.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QUrl>

#include <cmath>

namespace {
const QColor kLine(230, 229, 226);
const QColor kSystemGrey(142, 142, 147);
// A path this short names no picture.
constexpr int kMinFacePath = 5;
}

ContactsTableViewCell::ContactsTableViewCell(QWidget *parent) : TableViewCell(kReuseIdentifier, parent)
{
    const double s = designScale();
    setSelectionStyleEnabled(false);
    setSeparatorVisible(false);

    m_avatar = new ImageView(this);
    m_avatar->setContentMode(ImageView::AspectFill);
    const QRectF avatar(20 * s, 15 * s, 50 * s, 50 * s);
    FrameQuick::setFrame(m_avatar, avatar);
    QPainterPath circle;
    // The ellipse starts at the origin because a widget's mask is in its own coordinates, not the
    // parent's.
    circle.addEllipse(QRectF(QPointF(0, 0), avatar.size()));
    m_avatar->setMask(QRegion(circle.toFillPolygon().toPolygon()));

    const double textLeft = avatar.right() + 10 * s;
    m_name =
        ViewPlacement::plainLabel(this, VornFontHelper::systemFont(16), kSystemGrey, Qt::AlignLeft | Qt::AlignVCenter);
    FrameQuick::setFrame(m_name, QRectF(textLeft, 13 * s, 150 * s, 20 * s));
    // The telephone line starts where the name ends (13 + 20 scaled), and the room icon sits 15
    // scaled below that.
    const double nameBottom = 33 * s;
    m_phone =
        ViewPlacement::plainLabel(this, VornFontHelper::systemFont(14), kSystemGrey, Qt::AlignLeft | Qt::AlignVCenter);
    FrameQuick::setFrame(m_phone, QRectF(textLeft, nameBottom, 150 * s, 20 * s));
    auto *roomIcon = new ImageView(Resources::image(QStringLiteral("Contacts01.png")), this);
    const QRectF icon(textLeft, nameBottom + 15 * s, 18 * s, 18 * s);
    FrameQuick::setFrame(roomIcon, icon);
    m_room =
        ViewPlacement::plainLabel(this, VornFontHelper::systemFont(14), kSystemGrey, Qt::AlignLeft | Qt::AlignVCenter);
    FrameQuick::setFrame(m_room, QRectF(icon.right() + 5 * s, icon.top(), 150 * s, 20 * s));

    m_call = new PlainButton(this);
    FrameQuick::setFrame(m_call, QRectF(275 * s, 40 * s, 33 * s, 33 * s));
    m_call->setBackgroundImage(Resources::image(QStringLiteral("Contacts02.png")));
    // The second picture is shown while the button is held down.
    m_call->setBackgroundImage(Resources::image(QStringLiteral("Contacts03.png")), PlainButton::Highlighted);
    // The title holds the row's index path for indexPathOf, so it is drawn invisible.
    m_call->setTitleColor(Qt::transparent);
}

void ContactsTableViewCell::refresh(const ContactsMemberModel &member, const IndexPath &indexPath)
{
    const QPixmap placeholder = Resources::image(QStringLiteral("Default_Square_photo.png"));
    // A shorter path, an empty one included, loads no URL and leaves the placeholder picture.
    if (member.m_comface.size() >= kMinFacePath)
        m_avatar->setImageUrl(QUrl(pictureURL(member.m_comface)), placeholder);
    else
        m_avatar->setImageUrl(QUrl(), placeholder);
    m_name->setText(member.nickname);
    m_phone->setText(member.userid);
    m_room->setText(ContactsLook::roomText(member));
    // For example, section 2, row 7 gives the title "2-7".
    m_call->setTitle(QStringLiteral("%1-%2").arg(indexPath.section).arg(indexPath.row));
}

void ContactsTableViewCell::paintEvent(QPaintEvent *event)
{
    TableViewCell::paintEvent(event);
    // Half-point lines on whole device pixels, the bottom one on the row's
    // last pixel row: a row of 93.75 pixels is shown 93 or 94 high as the
    // list scrolls, and a line placed by points would fall outside the
    // shorter one.
    const double px = 1.0 / devicePixelRatioF();
    // Rounds to the nearest device pixel: at ratio 2, px is 0.5, so 12.3 becomes 12.5.
    const auto snapped = [px](double v) { return std::round(v / px) * px; };
    const double s = designScale();
    const double w = DisplaySize::width();
    // The bottom line takes the row's last device-pixel row.
    const double bottom = height() - px;
    QPainter p(this);
    const double left = snapped(10 * s);
    p.fillRect(QRectF(left, bottom, snapped(w - 10 * s) - left, px), kLine);
    // The left vertical line runs from the top down to the bottom line.
    p.fillRect(QRectF(left, 0, px, bottom), kLine);
    // The right vertical line sits at 309.5 scaled, snapped the same way.
    p.fillRect(QRectF(snapped(309.5 * s), 0, px, bottom), kLine);
}

IndexPath ContactsTableViewCell::indexPathOf(const PlainButton *callButton)
{
    // A null button, or a title that does not split into exactly two parts, gives {-1, -1}. The
    // controller's bounds checks turn that away. A part that is not a number reads as 0 through
    // toInt.
    const QStringList parts = callButton ? callButton->title().split(u'-') : QStringList();
    if (parts.size() != 2)
        return {-1, -1};
    return {parts.at(0).toInt(), parts.at(1).toInt()};
}
