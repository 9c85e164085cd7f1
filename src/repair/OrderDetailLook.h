#pragma once

#include "repair/VornListDetailModel.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

// What the order detail shows and where, worked out without a widget: the
// status band, the reporter card, the repair card, the bottom bar and the
// reply rows. Frames are in points, each relative to its own card.
namespace OrderDetailLook {

QString stateText(int serStatus);
// 110 for a residence, 80 for a public area, 0 (no band) for any other kind.
double bandHeight(int type);
QColor bandColor(int serStatus);
QString orderTimeText(qint64 ctime);
// "订单金额: 待报价" or "订单金额: 120.00"; blank for states beyond 3 and
// "订单金额: --" when the price is null or unreadable.
QString amountText(const VornListDetailModel &order);
// "改价" when the price has whole yuan, "报价" when not; empty for a null price.
QString priceButtonTitle(const VornListDetailModel &order);
// The alert for a typed price that may not be sent: empty, or not above 0
// (text that does not start with a number included); empty when it may.
QString priceRefusal(const QString &typed);
// The amount line once the typed price is accepted: "订单金额：￥12.35".
QString quotedAmountText(const QString &typed);
QString reporterCaption(const VornListDetailModel &order);
// The photo paths that are set, in order.
QStringList photoPaths(const VornListDetailModel &order);

struct Row
{
    QString caption;
    QString value;
    QRectF captionFrame;
    QRectF valueFrame;
    bool wraps = false;
};

struct Header
{
    double band = 0;
    double reporterTop = 0;
    double reporterHeight = 0;
    QList<Row> reporterRows;
    double repairTop = 0;
    double repairHeight = 0;
    QString title;
    QRectF titleFrame;
    QList<Row> repairRows; // item (residence only), then description
    QList<QRectF> photoFrames;
    QRectF bubbleFrame;
    double voiceHeight = 0;
    double height = 0;
};

// The whole header for a screen `width` points wide.
Header header(const VornListDetailModel &order, double width);

// The reply row: 20 + 15 + 10 + the content's height + 10.
double replyRowHeight(const QString &content, double width);
QString replyTimeText(qint64 ctime);

}
