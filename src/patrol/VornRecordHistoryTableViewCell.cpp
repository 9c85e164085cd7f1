/*
 * Shows one record in a cell with four tagged labels: day and time on the left, result and person
 * to their right. textsFor turns a record into the four texts and the result colour, and
 * refreshView writes them into the labels it finds by tag. placeLabels lays the labels out at
 * construction and again on each resize. paintEvent draws a half-unit line along the top edge.
 */
#include "patrol/VornRecordHistoryTableViewCell.h"

#include "ui/DesignScale.h"
#include "ui/FrameQuick.h"
#include "ui/TarnTool.h"
#include "ui/ViewPlacement.h"
#include "ui/VornColorHelper.h"
#include "ui/VornFontHelper.h"

#include <QLabel>
#include <QPainter>

VornRecordHistoryTableViewCell::Texts VornRecordHistoryTableViewCell::textsFor(const VornRecordHistoryListModel &record)
{
    Texts t;
    // ctime is seconds held as text; it is trimmed first, and toLongLong gives 0 for text that is
    // not a number.
    const qint64 seconds = record.ctime.trimmed().toLongLong();
    t.day = TarnTool::timeDayOrWeek(double(seconds));
    t.time = timeToCahnge(record.ctime);
    // toInt gives 0 for text that is not a number, so such a status falls into case 0.
    switch (record.status.trimmed().toInt()) {
    case 0:
        t.result = QStringLiteral("检查完毕，一切正常");
        t.resultColor = VornColorHelper::colorForTitle();
        break;
    case 1:
        t.result = QStringLiteral("发现问题，需要上报");
        t.resultColor = VornColorHelper::colorForSelect();
        break;
    case 2:
        t.result = QStringLiteral("无法检查，上报问题");
        t.resultColor = VornColorHelper::colorForSelect();
        break;
    // Any other number, such as 3 or -1, shows "--" in the normal colour.
    default:
        t.result = QStringLiteral("--");
        t.resultColor = VornColorHelper::colorForNormal();
        break;
    }
    // The username is added in parentheses only when it is non-empty.
    t.person = record.username.isEmpty() ? QStringLiteral("巡检员：%1").arg(record.name)
                                         : QStringLiteral("巡检员：%1 (%2)").arg(record.name, record.username);
    return t;
}

QString VornRecordHistoryTableViewCell::timeToCahnge(const QString &ctime)
{
    const qint64 seconds = ctime.trimmed().toLongLong();
    // Only a time that timeDayOrWeek calls "昨天" gets a clock time; every other day gets month and
    // day.
    const bool yesterday = TarnTool::timeDayOrWeek(double(seconds)) == QStringLiteral("昨天");
    return TarnTool::timeToString(seconds, yesterday ? QStringLiteral("HH:mm") : QStringLiteral("MM-dd"));
}

VornRecordHistoryTableViewCell::VornRecordHistoryTableViewCell(QWidget *parent)
    : TableViewCell(kReuseIdentifier, parent)
{
    setSelectionStyleEnabled(false);
    setSeparatorVisible(false);
    setBackgroundColor(Qt::white);
    const QFont fonts[] = {VornFontHelper::fontFor32(), VornFontHelper::fontFor24(), VornFontHelper::fontFor32(),
                           VornFontHelper::fontFor24()};
    const QColor colors[] = {VornColorHelper::colorForTitle(), VornColorHelper::colorForNormal(),
                             VornColorHelper::colorForTitle(), VornColorHelper::colorForNormal()};
    // Tags run from kTagDay to kTagDay+3, in the same order as the font and colour arrays.
    for (int i = 0; i < 4; ++i) {
        QLabel *label = ViewPlacement::plainLabel(this, fonts[i], colors[i], Qt::AlignLeft | Qt::AlignVCenter);
        label->setProperty("tag", kTagDay + i);
        // The labels show "--" until refreshView fills them.
        label->setText(QStringLiteral("--"));
        m_labels.append(label);
    }
    // The labels are placed once here; resizeEvent places them again whenever the cell's size
    // changes.
    placeLabels();
}

QLabel *VornRecordHistoryTableViewCell::labelWithTag(int tag) const
{
    // A linear scan of the four labels; it returns null when no label has the tag.
    for (QLabel *label : m_labels)
        if (label->property("tag").toInt() == tag)
            return label;
    return nullptr;
}

void VornRecordHistoryTableViewCell::refreshView(const VornRecordHistoryListModel &record, const IndexPath &)
{
    const Texts t = textsFor(record);
    // The results are used without a null check, so each tag passed here must match a label made
    // in the constructor.
    labelWithTag(kTagDay)->setText(t.day);
    labelWithTag(kTagTime)->setText(t.time);
    labelWithTag(kTagResult)->setText(t.result);
    ViewPlacement::setLabelColor(labelWithTag(kTagResult), t.resultColor);
    labelWithTag(kTagPerson)->setText(t.person);
}

void VornRecordHistoryTableViewCell::resizeEvent(QResizeEvent *event)
{
    TableViewCell::resizeEvent(event);
    placeLabels();
}

void VornRecordHistoryTableViewCell::placeLabels()
{
    const double s = designScale();
    // Used as the width of the right column, which is the cell width minus 65 units. At width 375
    // and s = 1 it is 310, so the labels at x = 65 reach the right edge.
    const double right = FrameQuick::width(this) - 50 * s - 15 * s;
    FrameQuick::setFrame(labelWithTag(kTagDay), QRectF(10 * s, 10 * s, 50 * s, 20 * s));
    FrameQuick::setFrame(labelWithTag(kTagTime), QRectF(10 * s, 35 * s, 50 * s, 20 * s));
    FrameQuick::setFrame(labelWithTag(kTagResult), QRectF(65 * s, 10 * s, right, 20 * s));
    FrameQuick::setFrame(labelWithTag(kTagPerson), QRectF(65 * s, 35 * s, right, 20 * s));
}

void VornRecordHistoryTableViewCell::paintEvent(QPaintEvent *event)
{
    TableViewCell::paintEvent(event);
    QPainter p(this);
    // Drawn after the base paint, so the 0.5-high line lies over the cell's white background at
    // the top.
    p.fillRect(QRectF(0, 0, width(), 0.5), VornColorHelper::colorForLine());
}
