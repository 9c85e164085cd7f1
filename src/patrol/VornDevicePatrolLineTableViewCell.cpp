/*
 * Lays out and paints the rows of the task list. rowFor turns a task model into a Row once, with
 * the wrapped name, number, counter, planned times and state. refreshView stores that Row, loads
 * the state icon, works out the timeline segment from the row's position, and lays out. layOut
 * turns the texts into positioned QStaticText items with parallel colours, and caches the result
 * by the card's right edge. paintEvent then only draws the timeline, icon, card, divider and those
 * stored texts.
 */
#include "patrol/VornDevicePatrolLineTableViewCell.h"

#include "device/Resources.h"
#include "ui/DesignScale.h"
#include "ui/VornColorHelper.h"
#include "ui/VornFontHelper.h"
#include "viewkit/DisplaySize.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {
const QColor kTimelineGrey(152, 152, 152);

// The name broken into at most `lines` lines of `width`, the last one elided.
QStringList wrapped(const QString &text, const QFont &font, double width, int lines)
{
    // Each pass grows n one character at a time while the prefix still fits, so n ends as the
    // longest prefix within width. With lines = 2, that prefix becomes line one and the remainder
    // is elided into line two.
    const QFontMetricsF fm(font);
    QStringList out;
    QString rest = text;
    while (!rest.isEmpty() && out.size() < lines - 1) {
        int n = 0;
        while (n < rest.size() && fm.horizontalAdvance(rest.left(n + 1)) <= width)
            ++n;
        // n == 0 means not even one character fits, and n == rest.size() means the remainder fits
        // whole. Either way the remainder goes to the final elided line.
        if (n == 0 || n == rest.size())
            break;
        // Backing off one character keeps a surrogate pair on the same line instead of splitting
        // it across two.
        if (rest.at(n - 1).isHighSurrogate())
            --n;
        out << rest.left(n);
        rest = rest.mid(n);
    }
    out << fm.elidedText(rest, Qt::ElideRight, width);
    return out;
}

QStaticText staticText(const QString &text, const QFont &font)
{
    QStaticText t(text);
    t.setTextFormat(Qt::PlainText); // server text, never markup
    // Preparing with the font here lets paintEvent draw without laying the text out again.
    t.prepare(QTransform(), font);
    return t;
}
}

VornDevicePatrolLineTableViewCell::Row
VornDevicePatrolLineTableViewCell::rowFor(const VornDevicePatrolALLLineModel &model, int row)
{
    Row r;
    r.twoLineName = PatrolLook::isTwoLineName(model.line_name);
    // The 74-unit wrap width matches colW in layOut, so the wrapped lines fit the column they are
    // centred in.
    r.nameLines =
        wrapped(model.line_name, VornFontHelper::fontForSubTitle(), 74 * designScale(), r.twoLineName ? 2 : 1);
    r.number = PatrolLook::taskNumber(row);
    r.counter = PatrolLook::taskCounter(model);
    r.planned = PatrolLook::plannedTimes(model);
    r.state = PatrolLook::taskState(model);
    return r;
}

VornDevicePatrolLineTableViewCell::VornDevicePatrolLineTableViewCell(QWidget *parent)
    : TableViewCell(kReuseIdentifier, parent)
{
    setSelectionStyleEnabled(false);
    setSeparatorVisible(false);
    setBackgroundColor(VornColorHelper::colorForViewControllerBackground());
}

void VornDevicePatrolLineTableViewCell::refreshView(const Row &row,
                                                    const QList<VornDevicePatrolALLLineModel> &listArray,
                                                    const IndexPath &indexPath)
{
    m_row = row;
    // A state that is not known draws no icon.
    m_icon = m_row.state.known ? Resources::image(m_row.state.icon) : QPixmap();
    m_timeline = PatrolLook::taskTimeline(indexPath.row, int(listArray.size()), row.twoLineName);
    // Resetting the cached width forces layOut to rebuild even at an unchanged width, because the
    // texts are new.
    m_laidOutWidth = -1;
    layOut();
    update();
}

QRectF VornDevicePatrolLineTableViewCell::cardFrame() const
{
    const double s = designScale();
    // A cell not yet sized takes the display width. At 375 and s = 1 the card is (40, 0, 325, 75),
    // or 95 tall for a two-line name.
    const double w = width() > 0 ? width() : DisplaySize::width();
    return QRectF(40 * s, 0, w - 50 * s, (m_row.twoLineName ? 95 : 75) * s);
}

QRectF VornDevicePatrolLineTableViewCell::iconFrame() const
{
    const double s = designScale();
    return QRectF(12.5 * s, (m_row.twoLineName ? 35 : 25) * s, 15 * s, 15 * s);
}

void VornDevicePatrolLineTableViewCell::resizeEvent(QResizeEvent *event)
{
    TableViewCell::resizeEvent(event);
    layOut();
}

void VornDevicePatrolLineTableViewCell::layOut()
{
    const QRectF card = cardFrame();
    // The cache key is the card's right edge (365 in that example), so repeated resizes to the
    // same width skip the rebuild.
    if (card.right() == m_laidOutWidth)
        return;
    m_laidOutWidth = card.right();
    m_texts.clear();
    m_textColours.clear();
    const double s = designScale();
    const QFont sub = VornFontHelper::fontForSubTitle();
    const QFontMetricsF fm(sub);
    auto add = [&](const QString &text, const QFont &font, const QColor &colour, const QRectF &box,
                   Qt::Alignment align) {
        QStaticText t = staticText(text, font);
        const QSizeF size = t.size();
        double x = box.left();
        if (align & Qt::AlignHCenter)
            x += (box.width() - size.width()) / 2;
        else if (align & Qt::AlignRight)
            x = box.right() - size.width();
        // Each text is centred vertically in its box, and horizontally it starts at the box's
        // left, is centred, or ends at the right edge, depending on align.
        m_texts.append({QPointF(x, box.top() + (box.height() - size.height()) / 2), t});
        m_textColours.append(colour);
    };

    // Left column: number, route name, count, centred.
    const double colW = 74 * s;
    const double nameH = (m_row.twoLineName ? 40 : 20) * s;
    // Number, name and counter need 40 + nameH units, and the gap above centres that block. For a
    // 75-tall card with nameH = 20, y starts at 7.5.
    double y = card.top() + (card.height() - 40 * s - nameH) / 2;
    add(fm.elidedText(m_row.number, Qt::ElideRight, colW), sub, VornColorHelper::colorForNormal(),
        QRectF(card.left(), y, colW, 20 * s), Qt::AlignHCenter);
    y += 20 * s;
    // Each wrapped line gets an equal share of nameH, and qMax keeps an empty list from dividing
    // by zero.
    const double lineH = nameH / qMax<qsizetype>(1, m_row.nameLines.size());
    for (int i = 0; i < m_row.nameLines.size(); ++i)
        add(m_row.nameLines[i], sub, VornColorHelper::colorForBlack(), QRectF(card.left(), y + i * lineH, colW, lineH),
            Qt::AlignHCenter);
    y += nameH;
    add(fm.elidedText(m_row.counter, Qt::ElideRight, colW), sub, VornColorHelper::colorForNormal(),
        QRectF(card.left(), y, colW, 20 * s), Qt::AlignHCenter);

    // Right part: the state at the right edge, the times at the left.
    const double dividerX = card.left() + 75 * s;
    // The right part starts 10 units past the divider at 75 and stops 10 units short of the card's
    // right edge.
    const QRectF right(dividerX + 10 * s, card.top(), card.right() - dividerX - 20 * s, card.height());
    double stateW = 0;
    if (m_row.state.known) {
        const QFont norm = VornFontHelper::fontForNorm();
        stateW = QFontMetricsF(norm).horizontalAdvance(m_row.state.text);
        add(m_row.state.text, norm, m_row.state.color, right, Qt::AlignRight);
    }
    // The times get whatever width the state text leaves, less a 5-unit gap, clamped at zero so a
    // wide state never gives a negative width.
    const double timesW = qMax(0.0, right.width() - stateW - 5 * s);
    const double mid = right.center().y();
    // The planned times sit just above the vertical middle and the actual time just below it.
    add(fm.elidedText(m_row.planned, Qt::ElideRight, timesW), sub, VornColorHelper::colorForNormal(),
        QRectF(right.left(), mid - 20 * s, timesW, 20 * s), Qt::AlignLeft);
    add(fm.elidedText(m_row.state.actualTime, Qt::ElideRight, timesW), sub, VornColorHelper::colorForNormal(),
        QRectF(right.left(), mid, timesW, 20 * s), Qt::AlignLeft);
}

void VornDevicePatrolLineTableViewCell::paintEvent(QPaintEvent *)
{
    const double s = designScale();
    QPainter p(this);
    p.fillRect(rect(), VornColorHelper::colorForViewControllerBackground());

    if (m_timeline.shown)
        p.fillRect(
            PatrolLook::timelineRect(m_timeline, 19.5 * s, PatrolLook::taskRowHeight(m_row.twoLineName), height()),
            kTimelineGrey);
    // The icon is drawn after the timeline, so it sits over the line.
    if (!m_icon.isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(iconFrame(), m_icon, QRectF(m_icon.rect()));
    }

    const QRectF card = cardFrame();
    const double hair = 0.5;
    p.fillRect(card, Qt::white);
    p.setPen(QPen(VornColorHelper::colorForLine(), hair));
    p.drawRect(card.adjusted(hair / 2, hair / 2, -hair / 2, -hair / 2));
    // The hairline divider at 75 units is passed through onWholePixels with the device pixel ratio
    // before it is filled.
    p.fillRect(PatrolLook::onWholePixels(QRectF(card.left() + 75 * s, card.top(), hair, card.height()),
                                         p.device()->devicePixelRatioF()),
               VornColorHelper::colorForLine());

    // layOut appends to m_texts and m_textColours in step, so index i pairs each text with its
    // colour.
    for (int i = 0; i < m_texts.size(); ++i) {
        p.setPen(m_textColours[i]);
        p.drawStaticText(m_texts[i].first, m_texts[i].second);
    }
}
