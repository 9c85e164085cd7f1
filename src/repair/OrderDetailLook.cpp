/*
 * Works out every text and frame of the order detail from the order alone, with no widgets, so the
 * layout is settled before anything is built. header() runs in a fixed order: the band height from
 * the type, then the reporter card below it, then the repair card below that. Each step reads the
 * tops and heights the previous step wrote into the same Header. Types 1 (residence) and 2 (public
 * area) get measured layouts, while any other type gets fixed card heights. Text helpers turn
 * statuses, times and prices into display strings, with prices parsed through Money.
 */
#include "repair/OrderDetailLook.h"

#include "repair/Money.h"
#include "ui/TarnTool.h"
#include "ui/VornColorHelper.h"
#include "ui/VornFontHelper.h"

#include <algorithm>

namespace {
// The row height, the spacing between rows and at card edges, and the padding at the top and
// bottom of each card, all in points.
constexpr double kRow = 20;
constexpr double kGap = 10;
constexpr double kCardPad = 15;

// The caption's width measured in the 28 font at row height.
double captionWidth(const QString &caption)
{
    return TarnTool::widthForString(caption, VornFontHelper::fontFor28(), kRow);
}

// A value's height: one row, or its text's when the text wraps.
double valueHeight(const QString &text, double width)
{
    // Empty text, or no room to measure in, counts as one row without measuring.
    if (text.isEmpty() || width <= 0)
        return kRow;
    const double measured = TarnTool::heightForString(text, VornFontHelper::fontFor28(), width);
    // A measured height of 1.5 rows or less counts as one row. For example, a one-line text
    // measuring 22 gets 20, while two lines measuring 40 keep 40.
    return measured > kRow * 1.5 ? measured : kRow;
}
}

QString OrderDetailLook::stateText(int serStatus)
{
    switch (serStatus) {
    case 0:
        return QStringLiteral("待接单");
    case 1:
        return QStringLiteral("待服务");
    case 2:
        return QStringLiteral("已完成");
    case 3:
        return QStringLiteral("已取消");
    default:
        return QString();
    }
}

double OrderDetailLook::bandHeight(int type)
{
    return type == 1 ? 110 : type == 2 ? 80 : 0;
}

QColor OrderDetailLook::bandColor(int serStatus)
{
    return serStatus == 2 ? QColor(128, 128, 128) : VornColorHelper::colorForSelect();
}

QString OrderDetailLook::orderTimeText(qint64 ctime)
{
    return QStringLiteral("下单时间: %1").arg(TarnTool::timeToString(ctime, QStringLiteral("yyyy-MM-dd HH:mm")));
}

QString OrderDetailLook::amountText(const VornListDetailModel &order)
{
    // Only statuses 0 to 3 have an amount line; any other status gets an empty string.
    if (order.ser_status < 0 || order.ser_status > 3)
        return QString();
    // Here the whole text goes through Money::fromText, while the button title and the refusal use
    // fromLeadingText.
    const std::optional<Money> price = order.price.isNull ? std::nullopt : Money::fromText(order.price.value);
    // An unreadable or negative price shows "--". Exactly zero means the order is still waiting
    // for a quote.
    if (!price || price->cents() < 0)
        return QStringLiteral("订单金额: --");
    if (price->cents() == 0)
        return QStringLiteral("订单金额: 待报价");
    return QStringLiteral("订单金额: %1").arg(price->toText());
}

QString OrderDetailLook::priceButtonTitle(const VornListDetailModel &order)
{
    // A null price gives an empty title, so the button shows no text.
    if (order.price.isNull)
        return QString();
    const std::optional<Money> price = Money::fromLeadingText(order.price.value);
    return price && price->hasWholeYuan() ? QStringLiteral("改价") : QStringLiteral("报价");
}

QString OrderDetailLook::priceRefusal(const QString &typed)
{
    // Empty text is checked first so it gets its own message. Text that does not parse, or parses
    // to 0 or less, gets the zero message.
    if (typed.isEmpty())
        return QStringLiteral("输入的价钱不能为空");
    const std::optional<Money> price = Money::fromLeadingText(typed);
    if (!price || price->cents() <= 0)
        return QStringLiteral("输入的价钱不能为0");
    return QString();
}

QString OrderDetailLook::quotedAmountText(const QString &typed)
{
    // Typed text that does not parse falls back to a default-constructed Money.
    return QStringLiteral("订单金额：￥%1").arg(Money::fromLeadingText(typed).value_or(Money()).toText());
}

QString OrderDetailLook::reporterCaption(const VornListDetailModel &order)
{
    // With no uinfo, the type counts as 0. uinfo types 2 and 1 pick the two staff captions;
    // anything else picks the owner caption.
    const int type = order.uinfo ? order.uinfo->type : 0;
    return type == 2   ? QStringLiteral("巡更员姓名:")
           : type == 1 ? QStringLiteral("巡检员姓名:")
                       : QStringLiteral("维修业主:");
}

QStringList OrderDetailLook::photoPaths(const VornListDetailModel &order)
{
    QStringList paths;
    // Keeps the img1, img2, img3 order and drops empty paths, so there may be fewer than three and
    // later paths move forward.
    for (const QString &path : {order.img1, order.img2, order.img3})
        if (!path.isEmpty())
            paths.append(path);
    return paths;
}

namespace {

// The reporter's card: every value starts 10 right of the first caption.
void buildReporterCard(OrderDetailLook::Header &h, const VornListDetailModel &order, double W)
{
    using namespace OrderDetailLook;
    const bool residence = order.type == 1;
    const bool known = residence || order.type == 2;
    h.reporterTop = h.band + kGap;
    const QString firstCaption = reporterCaption(order);
    // Every value in the card shares this x, which is computed from the first caption's width
    // only.
    const double valueX = kGap + captionWidth(firstCaption) + kGap;
    const double valueW = W - valueX;
    // The name and phone rows are always present. Without uinfo their values are empty.
    QList<std::pair<QString, QString>> reporter = {
        {firstCaption, order.uinfo ? order.uinfo->name : QString()},
        {QStringLiteral("联系电话:"), order.uinfo ? order.uinfo->userid : QString()},
    };
    if (residence) {
        reporter.append({QStringLiteral("预约时间:"), TarnTool::timeToString(order.ordertime)});
        reporter.append({QStringLiteral("服务地址:"), order.serviceadd});
    }
    double y = kCardPad;
    for (qsizetype i = 0; i < reporter.size(); ++i) {
        Row row;
        row.caption = reporter[i].first;
        row.value = reporter[i].second;
        // Only the fourth row, the service address (residence only), is measured and may wrap.
        // Every other row is held to one row's height.
        row.wraps = i == 3;
        const double rowH = row.wraps ? valueHeight(row.value, valueW) : kRow;
        row.captionFrame = QRectF(kGap, y, captionWidth(row.caption), kRow);
        row.valueFrame = QRectF(valueX, y, valueW, rowH);
        h.reporterRows.append(row);
        y += rowH + kGap;
    }
    // For types 1 and 2 the height is the rows' total, less the trailing gap, plus padding. For
    // example, a residence with a one-line address reaches y = 15 + 4 × 30 = 135, so the height is
    // 140. Unknown types get a fixed 140.
    h.reporterHeight = known ? y - kGap + kCardPad : 140;
}

// The repair's card: its kind, the item and the description, the photos and the voice note.
void buildRepairCard(OrderDetailLook::Header &h, const VornListDetailModel &order, double W)
{
    using namespace OrderDetailLook;
    const bool residence = order.type == 1;
    const bool publicArea = order.type == 2;
    const bool known = residence || publicArea;
    // The repair card starts one gap below the reporter card's bottom.
    h.repairTop = h.reporterTop + h.reporterHeight + kGap;
    h.title = residence ? QStringLiteral("个人住宅") : publicArea ? QStringLiteral("公共区域") : QString();
    h.titleFrame = QRectF(kGap, kCardPad, 80, kRow);
    // The first row starts under the title, at 15 + 20 + 10 = 45.
    double y = kCardPad + kRow + kGap;
    double itemHeight = 0;
    double itemValueX = 0;
    if (residence) {
        Row item;
        item.caption = QStringLiteral("报修项目:");
        item.value = order.bxname;
        item.wraps = true;
        itemValueX = kGap + captionWidth(item.caption) + kGap;
        // Values span from their x to W − 20, leaving a 20-point right margin.
        itemHeight = valueHeight(item.value, W - 20 - itemValueX);
        item.captionFrame = QRectF(kGap, y, captionWidth(item.caption), kRow);
        item.valueFrame = QRectF(itemValueX, y, W - 20 - itemValueX, itemHeight);
        h.repairRows.append(item);
        y += itemHeight + kGap;
    }
    double descHeight = 0;
    if (known) {
        Row desc;
        desc.caption = QStringLiteral("故障描述:");
        desc.value = order.content;
        desc.wraps = true;
        // For a residence, the description's value lines up with the item's value. For a public
        // area, the description measures its own caption.
        const double x = residence ? itemValueX : kGap + captionWidth(desc.caption) + kGap;
        descHeight = valueHeight(desc.value, W - 20 - x);
        desc.captionFrame = QRectF(kGap, y, captionWidth(desc.caption), kRow);
        desc.valueFrame = QRectF(x, y, W - 20 - x, descHeight);
        h.repairRows.append(desc);
        y += descHeight;
    }
    // Unknown types get no photos and no voice.
    const int photos = known ? int(photoPaths(order).size()) : 0;
    // Three squares sit 10 from the left with 15 between them, which leaves a 10-point right
    // margin. For example, with W = 320 the side is 90 and the squares start at x 10, 115 and 220.
    const double side = (W - 50) / 3;
    for (int i = 0; i < photos; ++i)
        h.photoFrames.append(QRectF(kGap + i * (side + 15), y + kGap, side, side));
    const bool voice = known && !order.vod.isEmpty();
    h.voiceHeight = voice ? 35 : 0;
    // The bubble sits 15 below the photos, or 20 under the description when there are no photos.
    // Its frame is set even when there is no voice, because the widget always exists.
    h.bubbleFrame = QRectF(kGap, photos > 0 ? y + kGap + side + 15 : y + 20, 120, 35);
    // For example, a residence with a one-line item and description, no photos and a voice note
    // gets 15 + 20 + 10 + 20 + 10 + 20 + 15 + 35 + 15 = 160. Unknown types get a fixed 250.
    if (residence)
        h.repairHeight = kCardPad + kRow + kGap + itemHeight + kGap + descHeight + (photos ? 15 + side : 0) + 15 +
                         h.voiceHeight + 15;
    else if (publicArea)
        h.repairHeight = kCardPad + kRow + kGap + descHeight + (photos ? side + 15 : 0) + h.voiceHeight + 15 + 10;
    else
        h.repairHeight = 250;
}

}

OrderDetailLook::Header OrderDetailLook::header(const VornListDetailModel &order, double W)
{
    Header h;
    h.band = bandHeight(order.type);
    buildReporterCard(h, order, W);
    buildRepairCard(h, order, W);
    // The header ends at the bottom of the repair card.
    h.height = h.repairTop + h.repairHeight;
    return h;
}

double OrderDetailLook::replyRowHeight(const QString &content, double width)
{
    // Empty content skips measuring and adds nothing. Otherwise the text is measured in the
    // 16-point system font.
    const double text =
        content.isEmpty() ? 0 : TarnTool::heightForString(content, VornFontHelper::systemFont(16), width);
    return 20 + 15 + 10 + text + 10;
}

QString OrderDetailLook::replyTimeText(qint64 ctime)
{
    return TarnTool::timeToString(ctime, QStringLiteral("MM-dd HH:mm"));
}
