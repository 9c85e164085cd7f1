#pragma once

#include "core/PageState.h"
#include "core/RequestHandler.h"
#include "repair/VornMyListModel.h"
#include "viewkit/TableView.h"
#include "viewkit/ViewController.h"

#include <QList>
#include <QString>

class MoreDataView;
class TarnRefreshView;

// One order-list tab of MyListViewController: the worker's orders of one
// state, page after page. From its loading on it observes kNotification (an
// order was cancelled) until stopObserving() or its destruction. A tab loads
// only once it has been handed its order type.
class MyListOrderViewController : public ViewController, public TableViewDataSource, public TableViewDelegate
{
    Q_OBJECT
public:
    static inline const QString kNotification = QStringLiteral("MyListOrderViewControllerNotification");

    explicit MyListOrderViewController(QWidget *parent = nullptr);
    ~MyListOrderViewController() override;

    // The container's back button ends the observing before the pop.
    void stopObserving();

    // "1", "2", or "3" for any other text; then page 0 of it is loaded.
    void refreshData(const QString &type);
    // Pull-down (page 0) and pull-up (the next page).
    void refresh();
    void loadMore();

    QString stringTypes() const { return m_stringTypes; }
    const QList<VornMyListModel> &myListArray() const { return m_myListArray; }
    const PageState &pageState() const { return m_pages; }
    TableView *tableView() const { return m_tableView; }
    TarnRefreshView *refreshView() const { return m_refreshView; }
    MoreDataView *moreView() const { return m_moreView; }

    // TableViewDataSource / TableViewDelegate
    int numberOfSections(TableView *table) override;
    int numberOfRows(TableView *table, int section) override;
    double heightForRow(TableView *table, const IndexPath &indexPath) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override;
    double heightForHeader(TableView *table, int section) override;
    void didSelectRow(TableView *table, const IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;

private:
    void pushNotification();
    void loadDataOrder(const PageState::Ticket &ticket);
    void applyAnswer(const PageState::Ticket &ticket, const HandlerResult<QList<VornMyListModel>> &result);

    QString m_stringTypes;
    QList<VornMyListModel> m_myListArray;
    PageState m_pages;
    TableView *m_tableView = nullptr;
    TarnRefreshView *m_refreshView = nullptr;
    MoreDataView *m_moreView = nullptr;
};
