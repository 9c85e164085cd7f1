/*
 * Lays out a sectioned list on the scroll view. reloadData asks the data source for every
 * section's header, rows and footer and flattens them into m_items, each with its content y and
 * height, in ascending y. layoutContent binary-searches that list for the items touching the
 * visible band and builds widgets only for those through buildItem. Rows that leave the band go
 * back through recycle into a pool keyed by reuse identifier, which dequeueReusableCell serves to
 * the source. m_shown maps item index to widget and is the only record of what is placed, and the
 * selection is an index path that highlights whichever cell shows that row.
 */
#include "viewkit/TableView.h"

#include <algorithm>

// Each table that still points here has its pointer cleared, so a table that outlives its source
// calls nothing through it; setDataSource keeps m_tables matching the tables that point here.
TableViewDataSource::~TableViewDataSource()
{
    for (TableView *table : m_tables)
        table->m_source = nullptr;
}

// The index path is ignored: every row gets the table's single rowHeight, 44 unless set.
double TableViewDataSource::heightForRow(TableView *table, const IndexPath &)
{
    return table->rowHeight();
}

TableView::TableView(QWidget *parent) : ScrollView(parent)
{
    setAlwaysBounceVertical(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
}

TableView::~TableView()
{
    // Cells are children and die with the table; nothing may call the source now.
    setDataSource(nullptr);
    m_delegate.set(nullptr);
}

void TableView::setDataSource(TableViewDataSource *source)
{
    // Setting the current source again returns here, so a table is never listed twice in the
    // source's m_tables.
    if (source == m_source)
        return;
    if (m_source)
        std::erase(m_source->m_tables, this);
    m_source = source;
    if (m_source)
        m_source->m_tables.push_back(this);
}

void TableView::setTableHeaderView(QWidget *view)
{
    // The old view is deleted later, but passing the current view again keeps it; the reload is
    // needed because the rows start at the header's height.
    if (m_headerView && m_headerView != view)
        m_headerView->deleteLater();
    m_headerView = view;
    reloadData();
}

void TableView::setTableFooterView(QWidget *view)
{
    if (m_footerView && m_footerView != view)
        m_footerView->deleteLater();
    m_footerView = view;
    reloadData();
}

int TableView::numberOfRows(int section) const
{
    if (section < 0 || section >= int(m_sections.size()))
        return 0;
    return m_sections[section].rows;
}

void TableView::recycle(int item)
{
    // take drops the entry in every case; a widget already deleted elsewhere leaves a null
    // QPointer and is simply forgotten.
    QPointer<QWidget> w = m_shown.take(item);
    if (!w)
        return;
    // Only row cells are pooled. Header and footer views are deleted, so the source's
    // viewForHeader or viewForFooter is asked again each time one scrolls back in.
    if (auto *cell = qobject_cast<TableViewCell *>(w.data()); cell && m_items[item].kind == Row) {
        cell->hide();
        cell->setHighlighted(false);
        cell->m_indexPath = {-1, -1};
        m_pool[cell->reuseIdentifier()].append(cell);
    } else {
        w->hide();
        w->deleteLater();
    }
}

void TableView::reloadData()
{
    // Item indexes change with the new data, so every placed widget is released first; otherwise
    // m_shown keys would point at the wrong items.
    const QList<int> shown = m_shown.keys();
    for (int i : shown)
        recycle(i);
    m_items.clear();
    m_sections.clear();
    double y = m_headerView ? m_headerView->height() : 0;
    m_rowsTop = y;
    if (m_source) {
        const int sections = qMax(0, m_source->numberOfSections(this));
        m_sections.resize(sections);
        for (int s = 0; s < sections; ++s) {
            Section &sec = m_sections[s];
            sec.firstItem = int(m_items.size());
            // A header or footer of height 0 or less gets no item at all, while every row gets
            // one, which keeps rows contiguous for itemIndex.
            const double hh = qMax(0.0, m_source->heightForHeader(this, s));
            if (hh > 0) {
                m_items.push_back({Header, s, -1, y, hh});
                y += hh;
            }
            sec.rows = qMax(0, m_source->numberOfRows(this, s));
            // Example: section 0 with a header, 3 rows and a footer gives items 0 to 4 with
            // firstRowItem 1; section 1 then starts at item 5.
            sec.firstRowItem = int(m_items.size());
            for (int r = 0; r < sec.rows; ++r) {
                const double h = qMax(0.0, m_source->heightForRow(this, {s, r}));
                m_items.push_back({Row, s, r, y, h});
                y += h;
            }
            const double fh = qMax(0.0, m_source->heightForFooter(this, s));
            if (fh > 0) {
                m_items.push_back({Footer, s, -1, y, fh});
                y += fh;
            }
        }
    }
    m_rowsBottom = y;
    if (m_footerView)
        y += m_footerView->height();
    // A selected path that no longer names a row is dropped; one that still exists is kept even if
    // its row now shows other data.
    if (m_selected.isValid() && itemIndex(m_selected) < 0)
        m_selected = {-1, -1};
    placeHeaderFooter();
    setContentSize(QSizeF(width(), y));
    // A shorter list must not leave the view past its end.
    if (!isDragging() && !isDecelerating() && contentOffset().y() > maxOffset().y())
        applyOffset(QPointF(contentOffset().x(), maxOffset().y()));
    layoutContent();
}

void TableView::placeHeaderFooter()
{
    if (m_headerView)
        addSubview(m_headerView, QRectF(0, 0, width(), m_headerView->height()));
    if (m_footerView)
        addSubview(m_footerView, QRectF(0, m_rowsBottom, width(), m_footerView->height()));
}

TableViewCell *TableView::dequeueReusableCell(const QString &identifier)
{
    auto it = m_pool.find(identifier);
    if (it == m_pool.end() || it->isEmpty())
        return nullptr;
    TableViewCell *cell = it->takeLast();
    cell->prepareForReuse();
    return cell;
}

int TableView::itemIndex(const IndexPath &ip) const
{
    if (ip.section < 0 || ip.section >= int(m_sections.size()))
        return -1;
    const Section &s = m_sections[ip.section];
    if (ip.row < 0 || ip.row >= s.rows)
        return -1;
    return s.firstRowItem + ip.row;
}

QRectF TableView::rectForRow(const IndexPath &ip) const
{
    const int i = itemIndex(ip);
    if (i < 0)
        return {};
    return QRectF(0, m_items[i].y, width(), m_items[i].h);
}

IndexPath TableView::indexPathForRowAt(const QPointF &p) const
{
    // upper_bound finds the first item starting below p.y, and stepping back gives the item
    // containing it. Example: rows at y 0 and 44, each 44 high: p.y 50 gives row 1, p.y 100 lies
    // past its end and gives {-1, -1}, as does a hit on a header or footer.
    auto it =
        std::upper_bound(m_items.begin(), m_items.end(), p.y(), [](double y, const Item &item) { return y < item.y; });
    if (it == m_items.begin())
        return {-1, -1};
    --it;
    if (it->kind != Row || p.y() >= it->y + it->h || p.x() < 0 || p.x() > width())
        return {-1, -1};
    return {it->section, it->row};
}

TableViewCell *TableView::cellForRow(const IndexPath &ip) const
{
    const int i = itemIndex(ip);
    if (i < 0)
        return nullptr;
    // Null for a row that exists but is off screen, since only m_shown is consulted.
    return qobject_cast<TableViewCell *>(m_shown.value(i).data());
}

QList<TableViewCell *> TableView::visibleCells() const
{
    QList<TableViewCell *> out;
    for (auto it = m_shown.cbegin(); it != m_shown.cend(); ++it) {
        if (m_items[it.key()].kind == Row)
            if (auto *c = qobject_cast<TableViewCell *>(it.value().data()))
                out.append(c);
    }
    return out;
}

QWidget *TableView::buildItem(const Item &it)
{
    if (!m_source)
        return nullptr;
    if (it.kind == Row) {
        TableViewCell *cell = m_source->cellForRow(this, {it.section, it.row});
        if (!cell)
            return nullptr;
        // The count grows only for a cell whose parent is not this table, which is how
        // cellsCreated tells new cells from reused ones.
        if (cell->parentWidget() != this)
            ++m_cellsCreated;
        cell->m_indexPath = {it.section, it.row};
        cell->setSeparatorVisible(m_separators);
        cell->setHighlighted(m_selected == cell->m_indexPath);
        return cell;
    }
    return it.kind == Header ? m_source->viewForHeader(this, it.section) : m_source->viewForFooter(this, it.section);
}

void TableView::layoutContent()
{
    // A nested call while widgets are being placed returns at once instead of laying out twice.
    if (m_inLayout)
        return;
    m_inLayout = true;
    const double top = contentOffset().y();
    const double bottom = top + height();
    // First and one past the last item that touch the visible band.
    auto first =
        std::upper_bound(m_items.begin(), m_items.end(), top, [](double y, const Item &item) { return y < item.y; });
    if (first != m_items.begin())
        --first;
    // Example: items 44 high at y 0, 44, 88, 132, offset 50, height 100: the band is 50 to 150, lo
    // is 1 (the row ending at 88) and hi is 4, since the row at 132 starts before 150.
    while (first != m_items.end() && first->y + first->h <= top)
        ++first;
    auto last = std::lower_bound(first, m_items.end(), bottom, [](const Item &item, double y) { return item.y < y; });
    const int lo = int(first - m_items.begin());
    const int hi = int(last - m_items.begin());

    const QList<int> shown = m_shown.keys();
    for (int i : shown) {
        if (i < lo || i >= hi || !m_shown.value(i))
            recycle(i);
    }
    const double w = width();
    for (int i = lo; i < hi; ++i) {
        const Item &it = m_items[i];
        const QRectF frame(0, it.y, w, it.h);
        if (QWidget *shownWidget = m_shown.value(i)) {
            if (subviewFrame(shownWidget) != frame)
                setSubviewFrame(shownWidget, frame);
            continue;
        }
        // Zero-height rows keep their item but are never built; a null widget from the source is
        // retried on the next layout.
        if (it.h <= 0)
            continue;
        QWidget *widget = buildItem(it);
        if (!widget)
            continue;
        m_shown.insert(i, widget);
        addSubview(widget, frame);
    }
    // A header narrower or wider than the table means the width changed, so both header and footer
    // are placed again.
    if (m_headerView && subviewFrame(m_headerView).width() != w)
        placeHeaderFooter();
    m_inLayout = false;
}

void TableView::scrollToRow(const IndexPath &ip, bool animated)
{
    const QRectF r = rectForRow(ip);
    if (r.isNull())
        return;
    const double y = qBound(minOffset().y(), r.top(), maxOffset().y());
    setContentOffset(QPointF(contentOffset().x(), y), animated);
}

void TableView::selectRow(const IndexPath &ip)
{
    if (TableViewCell *old = cellForRow(m_selected))
        old->setHighlighted(false);
    m_selected = itemIndex(ip) >= 0 ? ip : IndexPath{-1, -1};
    if (TableViewCell *cell = cellForRow(m_selected))
        cell->setHighlighted(true);
}

void TableView::deselectRow(const IndexPath &ip)
{
    if (ip != m_selected)
        return;
    if (TableViewCell *cell = cellForRow(m_selected))
        cell->setHighlighted(false);
    m_selected = {-1, -1};
}

void TableView::handleTap(const QPointF &contentPos)
{
    ScrollView::handleTap(contentPos);
    if (!m_allowsSelection)
        return;
    const IndexPath ip = indexPathForRowAt(contentPos);
    if (!ip.isValid())
        return;
    selectRow(ip);
    // A rowSelected handler may delete the table; the QPointer keeps the delegate from being
    // called on a dead table.
    QPointer<TableView> self(this);
    emit rowSelected(ip);
    if (self && m_delegate)
        m_delegate->didSelectRow(this, ip);
}
