/*
 * Draws a list of picture paths as a grid of square cells, row by row, each cell's side derived
 * from the widget width. setPaths resets all per-index state and bumps a generation counter.
 * loadVisible works out the visible index range and starts at most kMaxInFlight decodes. Each
 * finished decode stores its result and calls loadVisible again, so the visible cells are loaded
 * two at a time. Evicted thumbnails are loaded again when next in view, and paintEvent draws a
 * grey placeholder for any cell without one.
 */
#include "ui/PhotoGridView.h"

#include "device/OffThread.h"
#include "device/PhotoSource.h"
#include "ui/VornColorHelper.h"

#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

// QCache counts each inserted pixmap with cost 1 by default, so at most 240 thumbnails are kept.
PhotoGridView::PhotoGridView(QWidget *parent) : ScrollView(parent), m_thumbnails(kMaxThumbnails)
{
    setAlwaysBounceVertical(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

double PhotoGridView::cellSide(double width)
{
    // Three gaps between four columns; for example, a width of 320 gives (320 - 6) / 4 = 78.5.
    return (width - kGap * (kColumns - 1)) / kColumns;
}

void PhotoGridView::setPaths(const QStringList &paths)
{
    m_paths = paths;
    m_thumbnails.clear();
    m_loading.clear();
    m_failed.clear();
    // Decodes still running for the old list carry the old generation and are discarded when they
    // finish.
    ++m_generation;
    updateContentSize();
    // The offset is reset before loadVisible so the first rows are the ones loaded.
    setContentOffset(QPointF(0, 0));
    loadVisible();
    update();
}

QRectF PhotoGridView::cellFrame(int index) const
{
    const double side = cellSide(width());
    const int row = index / kColumns, column = index % kColumns;
    // Row-major: index 5 is row 1, column 1, so at side 78.5 its origin is (80.5, 80.5).
    return QRectF(column * (side + kGap), row * (side + kGap), side, side);
}

int PhotoGridView::indexAt(const QPointF &p) const
{
    const double side = cellSide(width());
    if (p.x() < 0 || p.y() < 0 || side <= 0)
        return -1;
    // Truncation picks the column and row whose cell-plus-gap span contains the point.
    const int column = int(p.x() / (side + kGap)), row = int(p.y() / (side + kGap));
    const int index = row * kColumns + column;
    // A point in a gap maps to an index but falls outside that cell's frame, so it returns -1. For
    // example, x = 79.5 with side 78.5 lies past cell 0's right edge.
    if (column >= kColumns || index >= m_paths.size() || !cellFrame(index).contains(p))
        return -1;
    return index;
}

void PhotoGridView::updateContentSize()
{
    // Ceiling division: 9 paths make 3 rows.
    const int rows = int((m_paths.size() + kColumns - 1) / kColumns);
    const double side = cellSide(width());
    // Only the gaps between rows count, so there is no gap after the last row.
    setContentSize(QSizeF(width(), rows > 0 ? rows * side + (rows - 1) * kGap : 0));
}

void PhotoGridView::resizeEvent(QResizeEvent *event)
{
    // The cell side depends on the width, so the content size is redone before the base class
    // handles the resize.
    updateContentSize();
    ScrollView::resizeEvent(event);
}

void PhotoGridView::layoutContent()
{
    loadVisible();
    update();
}

void PhotoGridView::handleTap(const QPointF &contentPos)
{
    const int index = indexAt(contentPos);
    if (index >= 0)
        emit picked(index);
}

void PhotoGridView::loadVisible()
{
    if (m_paths.isEmpty() || width() <= 0)
        return;
    const double side = cellSide(width());
    const QRectF seen = visibleRect();
    // The whole of every partly visible row is included. With side 78.5 and a visible span of 100
    // to 500, first is row int(100 / 80.5) = 1, so index 4. Last is ceil(500 / 80.5) = 7 rows
    // times 4, minus 1, which is 27, clamped to the last path.
    const int first = std::max(0, int(seen.top() / (side + kGap))) * kColumns;
    const int last = std::min(int(m_paths.size()) - 1, int(std::ceil(seen.bottom() / (side + kGap))) * kColumns - 1);
    // Thumbnails twice the cell's side stay sharp on a dense screen.
    const int pixels = int(std::ceil(side * 2));
    // The loop stops once two decodes are pending; the rest start as those finish.
    for (int i = first; i <= last && m_loading.size() < kMaxInFlight; ++i) {
        // Failed indices are not tried again until the next setPaths.
        if (m_thumbnails.contains(i) || m_loading.contains(i) || m_failed.contains(i))
            continue;
        m_loading.insert(i);
        const QString path = m_paths[i];
        const quint64 generation = m_generation;
        OffThread::run<QImage>(
            this,
            [path, pixels] {
                // Reads the picture at twice the thumbnail side; a null image marks the cell as
                // failed.
                const QImage picture = PhotoSource::readPicture(path, pixels * 2);
                if (picture.isNull())
                    return picture;
                // Square, like the cell: the middle of the picture.
                const QImage scaled =
                    picture.scaled(pixels, pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
                // Expanding scales the shorter side to pixels, and the copy takes the centred
                // square. With pixels 157, a 4:3 picture scales to about 209 × 157 and is cropped
                // from x = 26.
                return scaled.copy((scaled.width() - pixels) / 2, (scaled.height() - pixels) / 2, pixels, pixels);
            },
            [this, i, generation](const QImage &thumbnail) {
                // A result from an earlier path list is dropped. m_loading was already cleared for
                // it, so nothing is left pending.
                if (generation != m_generation)
                    return;
                m_loading.remove(i);
                if (thumbnail.isNull())
                    m_failed.insert(i);
                else
                    m_thumbnails.insert(i, new QPixmap(QPixmap::fromImage(thumbnail)));
                update();
                // Fills the slot this decode freed.
                loadVisible();
            });
    }
}

void PhotoGridView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The widget claims opaque painting, so the whole rect is filled every time.
    painter.fillRect(rect(), VornColorHelper::colorForWhite());
    if (m_paths.isEmpty())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double side = cellSide(width());
    const QRectF seen = visibleRect();
    const int first = std::max(0, int(seen.top() / (side + kGap))) * kColumns;
    // Same index range as loadVisible, so a cell that is painted is also one that gets loaded.
    const int last = std::min(int(m_paths.size()) - 1, int(std::ceil(seen.bottom() / (side + kGap))) * kColumns - 1);
    for (int i = first; i <= last; ++i) {
        // Cell frames are in content coordinates; subtracting the offset puts them in widget
        // coordinates.
        const QRectF cell = cellFrame(i).translated(-contentOffset());
        // object() is null for a thumbnail that is missing or evicted. The placeholder is darker
        // grey for a failed cell and lighter for one still waiting.
        if (const QPixmap *thumbnail = m_thumbnails.object(i))
            painter.drawPixmap(cell, *thumbnail, QRectF(thumbnail->rect()));
        else
            painter.fillRect(cell, m_failed.contains(i) ? QColor(200, 200, 200) : QColor(235, 235, 235));
    }
}
