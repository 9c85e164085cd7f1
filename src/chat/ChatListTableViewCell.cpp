/*
 * Lays out a fixed 90-point conversation card and fills it from a Card. cardFor reads the record
 * into text once, so refresh only sets labels and frames. The cell remembers the last picture URL,
 * so a reused cell loads the photo only when that URL changes or the view has no picture.
 */
#include "chat/ChatListTableViewCell.h"

#include "chat/ChatLook.h"
#include "chat/ChatRoundedLabel.h"
#include "core/JsonConvert.h"
#include "core/Verification.h"
#include "device/Resources.h"
#include "ui/FilledView.h"
#include "ui/FrameQuick.h"
#include "ui/TarnTool.h"
#include "ui/ViewPlacement.h"
#include "ui/VornColorHelper.h"
#include "ui/VornFontHelper.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/ImageView.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPainterPath>
#include <QRegion>

namespace {

QString field(const QJsonObject &o, const char *key)
{
    return JsonConvert::toText(o.value(QLatin1String(key)));
}

QWidget *line(QWidget *parent, const QRectF &frame)
{
    QWidget *v = FilledView::add(parent, frame, QColor(234, 234, 234));
    v->setObjectName(QStringLiteral("cardLine"));
    return v;
}

}

ChatListTableViewCell::Card ChatListTableViewCell::cardFor(const QJsonObject &c)
{
    Card card;
    card.picurl = field(c, "picurl");
    card.nickname = field(c, "nickname");
    card.home = ChatLook::cardHomeText(field(c, "balcony"), field(c, "address"));
    card.content = field(c, "content");
    card.unread = field(c, "unread");
    // The mark shows from an unread count of 1 upward, so a count of 0 hides it; its text is the
    // field as read.
    card.unreadShown = JsonConvert::toInt(c.value(QStringLiteral("unread"))) >= 1;
    // Only the leading integer of updatetime is used, passed as a double to the short time format.
    card.time = TarnTool::timeToStringForShort(double(JsonConvert::leadingInteger(field(c, "updatetime"))));
    return card;
}

ChatListTableViewCell::ChatListTableViewCell(QWidget *parent) : TableViewCell(kReuseIdentifier, parent)
{
    const double w = DisplaySize::width();
    setSelectionStyleEnabled(false);
    setSeparatorVisible(false);
    setBackgroundColor(Qt::white);

    // The card's lines run the screen's whole width, as the card does.
    line(this, QRectF(0, 89.5, w, 0.5));
    line(this, QRectF(0, 0, w, 0.5));

    m_photo = new ImageView(this);
    FrameQuick::setFrame(m_photo, QRectF(10, 25, 40, 40));
    QPainterPath rounded;
    // The 40-point photo is clipped by a widget mask to a rounded rectangle of radius 3; the mask
    // is in the photo's own coordinates, so it starts at 0,0.
    rounded.addRoundedRect(QRectF(0, 0, 40, 40), 3, 3);
    m_photo->setMask(QRegion(rounded.toFillPolygon().toPolygon()));

    m_name = ViewPlacement::plainLabel(this, VornFontHelper::systemFont(17), QColor(64, 64, 64),
                                       Qt::AlignLeft | Qt::AlignVCenter);
    m_home = ViewPlacement::plainLabel(this, VornFontHelper::fontFor28(), QColor(152, 152, 152),
                                       Qt::AlignLeft | Qt::AlignVCenter);
    // The name line is w - 175 wide from x 60, and the time takes the next 105 points, ending 10
    // from the right edge. On a 375-wide screen, for example, the name may use 200 points and the
    // time spans 260 to 365.
    FrameQuick::setFrame(m_name, QRectF(60, 25, w - 175, 20));
    m_time = ViewPlacement::plainLabel(this, VornFontHelper::fontFor28(), QColor(170, 170, 170),
                                       Qt::AlignRight | Qt::AlignVCenter);
    FrameQuick::setFrame(m_time, QRectF(60 + (w - 175), 25, 105, 20));
    m_content = ViewPlacement::plainLabel(this, VornFontHelper::fontFor28(), QColor(152, 152, 152),
                                          Qt::AlignLeft | Qt::AlignVCenter);
    FrameQuick::setFrame(m_content, QRectF(60, 50, 180, 20));

    m_unread = new ChatRoundedLabel(QColor(255, 90, 95), 10, this);
    m_unread->setFont(VornFontHelper::systemFont(10));
    ViewPlacement::setLabelColor(m_unread, Qt::white);
    // The unread mark is 20 by 20, sits 10 points from the right edge, and lies level with the
    // message line.
    FrameQuick::setFrame(m_unread, QRectF(w - 30, 55, 20, 20));
}

void ChatListTableViewCell::refresh(const Card &card)
{
    const QPixmap placeholder = Resources::image(QStringLiteral("Default_Square_photo.png"));
    // When the URL is unchanged and a picture is already shown, the reused cell keeps it without
    // loading again.
    if (card.picurl != m_picurl || m_photo->image().isNull()) {
        m_picurl = card.picurl;
        // An empty URL shows the placeholder with no fetch; otherwise the placeholder is passed to
        // setImageUrl along with the URL built by pictureURL.
        if (card.picurl.isEmpty())
            m_photo->setImage(placeholder);
        else
            m_photo->setImageUrl(QUrl(pictureURL(card.picurl)), placeholder);
    }
    // One line: a longer message ends in "…" rather than half a character.
    const QString oneLine = QString(card.content).replace(u'\n', u' ');
    // The message is elided to the label's frame width, measured in the label's font.
    m_content->setText(
        QFontMetricsF(m_content->font()).elidedText(oneLine, Qt::ElideRight, FrameQuick::width(m_content)));
    m_unread->setText(card.unread);
    m_unread->setVisible(card.unreadShown);
    m_time->setText(card.time);

    // The name, then its home in smaller grey: two plain labels side by side.
    const double lineWidth = DisplaySize::width() - 175;
    const QString home = card.home.isEmpty() ? QString() : QStringLiteral("(%1)").arg(card.home);
    // The name is as wide as its text plus one point, capped at the line width, and the home takes
    // what remains. On a 375-wide screen the line is 200: a 120-point name leaves 79 for the home,
    // while a 230-point name is cut to 200 and gives the home a zero-width frame.
    const double nameWidth = qMin(lineWidth, QFontMetricsF(m_name->font()).horizontalAdvance(card.nickname) + 1);
    m_name->setText(card.nickname);
    FrameQuick::setFrame(m_name, QRectF(60, 25, nameWidth, 20));
    m_home->setText(home);
    FrameQuick::setFrame(m_home, QRectF(60 + nameWidth, 25, qMax(0.0, lineWidth - nameWidth), 20));
    // The home label is hidden only when there is no home text.
    m_home->setVisible(!home.isEmpty());
}
