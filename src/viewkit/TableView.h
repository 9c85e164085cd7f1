#pragma once

#include "viewkit/ScrollView.h"
#include "viewkit/TableViewCell.h"
#include "viewkit/WeakDelegate.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <vector>

class TableView;

// What a table shows. The owner (usually its screen) implements it. The table
// holds it weakly: a source lets go of its tables as it is destroyed, before
// its screen's widget part tears the table and its siblings down.
class TableViewDataSource
{
public:
    TableViewDataSource() = default;
    // A copy shows in no table.
    TableViewDataSource(const TableViewDataSource &) {}
    TableViewDataSource &operator=(const TableViewDataSource &) { return *this; }
    virtual ~TableViewDataSource();
    virtual int numberOfSections(TableView *) { return 1; }
    virtual int numberOfRows(TableView *table, int section) = 0;
    // Default: the table's rowHeight().
    virtual double heightForRow(TableView *table, const IndexPath &indexPath);
    // Usually table->dequeueReusableCell(id), else a new cell; the table owns it.
    virtual TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) = 0;
    virtual double heightForHeader(TableView *, int) { return 0; }
    virtual QWidget *viewForHeader(TableView *, int) { return nullptr; }
    virtual double heightForFooter(TableView *, int) { return 0; }
    virtual QWidget *viewForFooter(TableView *, int) { return nullptr; }

private:
    friend class TableView;
    std::vector<TableView *> m_tables;
};

class TableViewDelegate
{
public:
    virtual ~TableViewDelegate() = default;
    virtual void didSelectRow(TableView *table, const IndexPath &indexPath) = 0;
};

// A list on the scroll view: sections of rows with heights given by the data
// source, only the visible rows built, row widgets reused, a header and a
// footer view around the rows.
class TableView : public ScrollView
{
    Q_OBJECT
public:
    explicit TableView(QWidget *parent = nullptr);
    ~TableView() override;

    // Held weakly: a source that is gone is not called.
    void setDataSource(TableViewDataSource *source);
    TableViewDataSource *dataSource() const { return m_source; }
    // Held weakly: a screen that is gone is not called.
    void setDelegate(TableViewDelegate *delegate) { m_delegate.set(delegate); }
    TableViewDelegate *delegate() const { return m_delegate.get(); }

    double rowHeight() const { return m_rowHeight; }
    void setRowHeight(double h) { m_rowHeight = h; }
    void setSeparatorsVisible(bool on) { m_separators = on; }
    void setAllowsSelection(bool on) { m_allowsSelection = on; }

    // The table owns these; their height is their current height.
    void setTableHeaderView(QWidget *view);
    QWidget *tableHeaderView() const { return m_headerView; }
    void setTableFooterView(QWidget *view);
    QWidget *tableFooterView() const { return m_footerView; }

    void reloadData();
    TableViewCell *dequeueReusableCell(const QString &identifier);

    int numberOfSections() const { return int(m_sections.size()); }
    int numberOfRows(int section) const;
    QRectF rectForRow(const IndexPath &indexPath) const;
    // Row at a point in content coordinates; {-1, -1} when none.
    IndexPath indexPathForRowAt(const QPointF &contentPos) const;
    TableViewCell *cellForRow(const IndexPath &indexPath) const;
    QList<TableViewCell *> visibleCells() const;
    void scrollToRow(const IndexPath &indexPath, bool animated = false);

    IndexPath selectedIndexPath() const { return m_selected; }
    void selectRow(const IndexPath &indexPath);
    void deselectRow(const IndexPath &indexPath);

    // Cells built since creation (for reuse checks).
    int cellsCreated() const { return m_cellsCreated; }

signals:
    void rowSelected(const IndexPath &indexPath);

protected:
    void layoutContent() override;
    void handleTap(const QPointF &contentPos) override;

private:
    friend class TableViewDataSource; // lets go of the table as it is destroyed
    enum Kind { Header, Row, Footer };
    struct Item
    {
        Kind kind;
        int section;
        int row;
        double y;
        double h;
    };
    struct Section
    {
        int firstItem = 0;
        int rows = 0;
        int firstRowItem = 0;
    };
    int itemIndex(const IndexPath &ip) const;
    void recycle(int item);
    QWidget *buildItem(const Item &it);
    void placeHeaderFooter();

    TableViewDataSource *m_source = nullptr;
    WeakDelegate<TableViewDelegate> m_delegate;
    double m_rowHeight = 44;
    bool m_separators = true;
    bool m_allowsSelection = true;
    QPointer<QWidget> m_headerView;
    QPointer<QWidget> m_footerView;
    std::vector<Item> m_items;
    std::vector<Section> m_sections;
    double m_rowsTop = 0;
    double m_rowsBottom = 0;
    QMap<int, QPointer<QWidget>> m_shown; // item index → widget
    QHash<QString, QList<TableViewCell *>> m_pool;
    IndexPath m_selected{-1, -1};
    int m_cellsCreated = 0;
    bool m_inLayout = false;
};
