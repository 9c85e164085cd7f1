/*
 * Builds and fills the order-list card. rowFor turns a model into label runs, a reply word and a
 * card height without touching any widget. refreshView applies that result to the five lines and
 * the reply label, which the constructor creates once. The card and its labels carry tags counting
 * up from kTagCard, and viewWithTag and lineText find them by those tags. heightFor gives the row
 * height that the list uses, which is worked out apart from the card height that rowFor picks.
 */
#include "repair/VornMyOrderListTableViewCell.h"

#include "core/JsonConvert.h"
#include "ui/DesignScale.h"
#include "ui/FilledView.h"
#include "ui/FrameQuick.h"
#include "ui/TarnTool.h"
#include "ui/ViewPlacement.h"
#include "ui/VornColorHelper.h"
#include "ui/VornFontHelper.h"
#include "viewkit/DisplaySize.h"

#include <QLabel>

namespace {
// The captions are indexed 0–4 in the same order as m_lines and Row::lines, and both runs() and
// the constructor index them by line number.
const char *const kCaptions[5] = {"订单编号：", "维修类型：", "维修项目：", "预约时间：", "服务地址："};

// Gives the caption in the normal colour, then the value in black; line must be 0–4.
QList<TextRunsLabel::Run> runs(int line, const QString &value)
{
    return {{QString::fromUtf8(kCaptions[line]), VornColorHelper::colorForNormal()},
            {value, VornColorHelper::colorForBlack()}};
}

QString appointment(const QString &ordertime)
{
    // A blank time shows an empty value rather than a date formatted from zero seconds.
    if (ordertime.trimmed().isEmpty())
        return QString();
    return TarnTool::timeToString(JsonConvert::leadingInteger(ordertime), QStringLiteral("yyyy-MM-dd HH:mm"));
}
}

VornMyOrderListTableViewCell::Row VornMyOrderListTableViewCell::rowFor(const VornMyListModel &model)
{
    const double s = designScale();
    Row row;
    row.lines[0] = runs(0, model.strId);
    // Another kind has no name; its line is cleared rather than left from an earlier order.
    const QString kind = model.type == QLatin1String("1")   ? QStringLiteral("个人住宅")
                         : model.type == QLatin1String("2") ? QStringLiteral("公共区域")
                                                            : QString();
    row.lines[1] = runs(1, kind);
    row.lines[2] = runs(2, model.bxname);
    row.lines[3] = runs(3, appointment(model.ordertime));
    row.lines[4] = runs(4, model.serviceadd);
    // A blank status counts as 0 (not yet replied); any other number, such as "2", shows "--".
    const qint64 status = model.status.trimmed().isEmpty() ? 0 : JsonConvert::leadingInteger(model.status);
    row.reply = status == 0 ? QStringLiteral("未回复") : status == 1 ? QStringLiteral("已回复") : QStringLiteral("--");
    // Only type "2" hides the detail lines; type "1" and unknown types keep all five lines and the
    // 130·s card.
    row.detailLines = model.type != QLatin1String("2");
    // A public-area card ends 5·s below its type line, as its first line starts 5·s below its top.
    row.cardHeight = row.detailLines ? 130 * s : 55 * s;
    return row;
}

// This does not match rowFor exactly. An unknown type gets height 0 here while its card is 130·s
// tall. A public-area row is 56·s against a 55·s card, which leaves 1·s of background below it.
double VornMyOrderListTableViewCell::heightFor(const VornMyListModel &model)
{
    const double s = designScale();
    if (model.type == QLatin1String("1"))
        return 130 * s;
    if (model.type == QLatin1String("2"))
        return 56 * s;
    return 0;
}

VornMyOrderListTableViewCell::VornMyOrderListTableViewCell(QWidget *parent) : TableViewCell(kReuseIdentifier, parent)
{
    const double s = designScale();
    const double W = DisplaySize::width();
    setSelectionStyleEnabled(false);
    setSeparatorVisible(false);
    setBackgroundColor(VornColorHelper::colorForViewControllerBackground());

    m_card = new FilledView(Qt::white, this);
    m_card->setProperty("tag", int(kTagCard));
    FrameQuick::setFrame(m_card, QRectF(0, 0, W, 130 * s));

    // Lines start 5·s down and step 25·s (20·s high plus a 5·s gap). With s = 1, the fifth line
    // sits at 105 and ends at 125, inside the 130·s card.
    double y = 5 * s;
    for (int i = 0; i < 5; ++i) {
        auto *line = new TextRunsLabel(m_card);
        line->setFont(VornFontHelper::fontFor28());
        line->setProperty("tag", int(kTagNumber) + i);
        // The number line stops 80·s short of the right edge, which leaves room for the reply
        // label at W − 70·s.
        FrameQuick::setFrame(line, QRectF(10 * s, y, i == 0 ? W - 80 * s : W - 20 * s, 20 * s));
        // This is placeholder text in the title colour until refreshView replaces the runs.
        line->setRuns(
            {{QString::fromUtf8(kCaptions[i]) + (i == 3 ? QStringLiteral("明天 14:00-17:00") : QStringLiteral("--")),
              VornColorHelper::colorForTitle()}});
        m_lines[i] = line;
        y += 20 * s + 5 * s;
    }
    m_reply =
        ViewPlacement::plainLabel(m_card, VornFontHelper::fontFor28(), Qt::red, Qt::AlignRight | Qt::AlignVCenter);
    m_reply->setProperty("tag", int(kTagReply));
    FrameQuick::setFrame(m_reply, QRectF(W - 70 * s, 5 * s, 60 * s, 20 * s));
    m_reply->setText(QStringLiteral("--"));
}

void VornMyOrderListTableViewCell::refreshView(const VornMyListModel &model)
{
    // Keeps a copy so that model() returns what the row shows.
    m_model = model;
    const Row row = rowFor(model);
    for (int i = 0; i < 5; ++i) {
        m_lines[i]->setRuns(row.lines[i]);
        // The number and type lines always show; the other three follow detailLines.
        m_lines[i]->setVisible(i < 2 || row.detailLines);
    }
    m_reply->setText(row.reply);
    // Only the height changes; the card keeps its origin and width.
    QRectF card = FrameQuick::frame(m_card);
    card.setHeight(row.cardHeight);
    FrameQuick::setFrame(m_card, card);
}

QWidget *VornMyOrderListTableViewCell::viewWithTag(int tag) const
{
    // Checks the card itself first, then searches its descendant widgets; a tag that none of them
    // has gives null.
    if (m_card->property("tag").toInt() == tag)
        return m_card;
    for (QWidget *w : m_card->findChildren<QWidget *>())
        if (w->property("tag").toInt() == tag)
            return w;
    return nullptr;
}

QString VornMyOrderListTableViewCell::lineText(int tag) const
{
    // Tags kTagNumber to kTagAddress map to m_lines 0–4; kTagCard and any other value give empty
    // text.
    if (tag >= kTagNumber && tag <= kTagAddress)
        return m_lines[tag - kTagNumber]->text();
    if (tag == kTagReply)
        return m_reply->text();
    return QString();
}
