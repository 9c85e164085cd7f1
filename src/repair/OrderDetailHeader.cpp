/*
 * Builds the order detail header from one order, taking every size, frame and text from
 * OrderDetailLook::header and placing widgets at those frames. The only choice made here is which
 * pieces exist at all. The status band holds the state and the order time, plus the amount label
 * and price button for type 1. Below it come the reporter card, then the repair card with its
 * title, rows, photos and voice bubble. Widgets are kept in members for the screen to read.
 * showVoice is the only later change the header makes itself, and the price button and the bubble
 * report out through priceClicked and voiceTapped.
 */
#include "repair/OrderDetailHeader.h"

#include "core/Verification.h"
#include "device/Resources.h"
#include "repair/OrderDetailLook.h"
#include "repair/OrderVoice.h"
#include "ui/FrameQuick.h"
#include "ui/ViewPlacement.h"
#include "ui/VornColorHelper.h"
#include "ui/VornFontHelper.h"
#include "ui/VornImageDisplayView.h"
#include "ui/VornPageController.h"
#include "ui/VornTapImageView.h"
#include "viewkit/GestureRecognizers.h"
#include "viewkit/ImageView.h"
#include "viewkit/PlainButton.h"

#include <QLabel>

namespace {
// Adds a caption label and a value label for one row at the row's frames. A wrapping value is
// top-aligned and passed 0 lines; a single-line value is centred vertically and passed 1. When
// valueOut is given, it receives the value label so the caller can keep it.
void placeRow(QWidget *card, const OrderDetailLook::Row &row, QLabel **valueOut = nullptr)
{
    auto *caption = ViewPlacement::plainLabel(card, VornFontHelper::fontFor28(), QColor(128, 128, 128),
                                              Qt::AlignLeft | Qt::AlignVCenter);
    caption->setText(row.caption);
    FrameQuick::setFrame(caption, row.captionFrame);
    auto *value = ViewPlacement::plainLabel(card, VornFontHelper::fontFor28(), Qt::black,
                                            row.wraps ? Qt::AlignLeft | Qt::AlignTop : Qt::AlignLeft | Qt::AlignVCenter,
                                            row.wraps ? 0 : 1);
    value->setText(row.value);
    FrameQuick::setFrame(value, row.valueFrame);
    if (valueOut)
        *valueOut = value;
}
}

OrderDetailHeader::OrderDetailHeader(const VornListDetailModel &order, double width, TapImageViewDelegate *photos)
    : FilledView(VornColorHelper::colorForViewControllerBackground())
{
    const double W = width;
    const OrderDetailLook::Header look = OrderDetailLook::header(order, W);
    // The height is rounded from the computed layout, while the width is truncated to an int.
    resize(int(W), qRound(look.height));

    // bandHeight is 0 for types other than 1 and 2. In that case the band, its labels and the
    // price button are never built, and their getters return null.
    if (look.band > 0) {
        m_viewPayStatus = new FilledView(OrderDetailLook::bandColor(order.ser_status), this);
        FrameQuick::setFrame(m_viewPayStatus, QRectF(0, 0, W, look.band));
        // Makes one white label, in the 32 font, on the band at the given frame.
        auto white = [&](const QRectF &frame, const QString &text) {
            auto *l = ViewPlacement::plainLabel(m_viewPayStatus, VornFontHelper::fontFor32(), Qt::white,
                                                Qt::AlignLeft | Qt::AlignVCenter);
            FrameQuick::setFrame(l, frame);
            l->setText(text);
            return l;
        };
        m_stateLabel = white(QRectF(10, 15, 100, 20), OrderDetailLook::stateText(order.ser_status));
        m_timeLabel = white(QRectF(10, 45, W - 10, 20), OrderDetailLook::orderTimeText(order.ctime));
        // Only type 1 gets the amount line and the price button. Type 2 keeps the shorter 80-point
        // band with only the state and the time.
        if (order.type == 1) {
            m_moneyLabel = white(QRectF(10, 75, 200, 20), OrderDetailLook::amountText(order));
            m_buttonChangeMoney = new PlainButton(m_viewPayStatus);
            FrameQuick::setFrame(m_buttonChangeMoney, QRectF(W - 70, 70, 60, 30));
            m_buttonChangeMoney->setBackgroundColor(QColor(234, 234, 234));
            m_buttonChangeMoney->setFont(VornFontHelper::fontFor28());
            m_buttonChangeMoney->setTitleColor(QColor(64, 64, 64));
            // This greyer title colour applies while the button is disabled.
            m_buttonChangeMoney->setTitleColor(QColor(152, 152, 152), PlainButton::Disabled);
            m_buttonChangeMoney->setTitle(OrderDetailLook::priceButtonTitle(order));
            connect(m_buttonChangeMoney, &PlainButton::clicked, this, &OrderDetailHeader::priceClicked);
        }
    }

    m_reporterCard = new FilledView(Qt::white, this);
    FrameQuick::setFrame(m_reporterCard, QRectF(0, look.reporterTop, W, look.reporterHeight));
    // Reporter values are not kept in members; they are reachable only through reporterTexts().
    for (const OrderDetailLook::Row &row : look.reporterRows)
        placeRow(m_reporterCard, row);

    m_repairCard = new FilledView(Qt::white, this);
    FrameQuick::setFrame(m_repairCard, QRectF(0, look.repairTop, W, look.repairHeight));
    m_repairTitle = ViewPlacement::plainLabel(m_repairCard, VornFontHelper::boldFontFor32(), QColor(64, 64, 64),
                                              Qt::AlignLeft | Qt::AlignVCenter);
    FrameQuick::setFrame(m_repairTitle, look.titleFrame);
    m_repairTitle->setText(look.title);
    // The last repair row is taken as the description, and an item row before it (residence only)
    // goes to m_repairProject. With only a description row, m_repairProject stays null; with no
    // rows, both stay null.
    for (qsizetype i = 0; i < look.repairRows.size(); ++i) {
        const bool description = i == look.repairRows.size() - 1;
        placeRow(m_repairCard, look.repairRows.at(i), description ? &m_faultDescription : &m_repairProject);
    }

    const QStringList paths = OrderDetailLook::photoPaths(order);
    // Both lists bound the loop. The layout creates no photo frames for unknown types, so such
    // orders show no photos even if paths are set.
    for (qsizetype i = 0; i < look.photoFrames.size() && i < paths.size(); ++i) {
        auto *photo = new VornTapImageView(look.photoFrames.at(i), m_repairCard);
        // Tags count up from kBaseTag by position among the set paths, not by image field. For
        // example, if img1 is empty and img2 is set, img2's photo gets kBaseTag + 0.
        photo->setTag(VornImageDisplayView::kBaseTag + int(i));
        photo->setT_delegate(photos);
        // The URL is stored next to its view, so photoUrls() and photoViews() share indexes.
        const QString url = pictureURL(paths.at(i));
        photo->setImageUrl(QUrl(url));
        m_photos.append(photo);
        m_photoUrls.append(url);
    }

    m_voiceHeight = look.voiceHeight;
    // The bubble is always built. It is hidden below when the layout gives no voice height, which
    // happens when there is no vod or the type is unknown.
    m_voiceBubble = new ImageView(Resources::image(QStringLiteral("bubble")), m_repairCard);
    FrameQuick::setFrame(m_voiceBubble, look.bubbleFrame);
    m_voiceBubble->setUserInteractionEnabled(true);
    m_voiceIcon = new ImageView(Resources::image(QStringLiteral("audio003")), m_voiceBubble);
    FrameQuick::setFrame(m_voiceIcon, QRectF(12, 10, 15, 15));
    // The three frames cycle once per second while the note plays. The still icon is audio003, the
    // last frame.
    QList<QPixmap> frames;
    for (int i = 1; i <= 3; ++i)
        frames.append(Resources::image(QStringLiteral("audio00%1").arg(i)));
    m_voiceIcon->setAnimationImages(frames);
    m_voiceIcon->setAnimationDuration(1000);
    m_voiceTimeLabel =
        ViewPlacement::plainLabel(m_voiceBubble, VornFontHelper::fontFor28(), Qt::white, Qt::AlignCenter);
    FrameQuick::setFrame(m_voiceTimeLabel, QRectF(120 - 50, 10, 50, 15));
    auto *tap = new TapRecognizer(m_voiceBubble);
    connect(tap, &TapRecognizer::tapped, this, &OrderDetailHeader::voiceTapped);
    m_voiceBubble->setVisible(m_voiceHeight > 0);
}

// Collects the reporter card's direct QLabel children in their order among the card's children.
// Because placeRow adds a caption and then a value, the list alternates caption, value.
QStringList OrderDetailHeader::reporterTexts() const
{
    QStringList texts;
    for (QLabel *l : m_reporterCard->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
        texts.append(l->text());
    return texts;
}

// The animation is started or stopped only when its state actually changes, so repeated calls with
// the same flag leave a running animation alone.
void OrderDetailHeader::showVoice(double seconds, bool playing)
{
    m_voiceTimeLabel->setText(OrderVoice::lengthText(seconds));
    if (playing) {
        if (!m_voiceIcon->isAnimating())
            m_voiceIcon->startAnimating();
    } else if (m_voiceIcon->isAnimating()) {
        m_voiceIcon->stopAnimating();
    }
}
