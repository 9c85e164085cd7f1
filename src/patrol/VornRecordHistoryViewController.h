#pragma once

#include "core/PageState.h"
#include "core/RequestHandler.h"
#include "patrol/VornRecordHistoryModel.h"
#include "viewkit/TableView.h"
#include "viewkit/ViewController.h"

#include <QList>
#include <QString>

class MoreDataView;
class NavBarView;
class PlainButton;
class QLabel;
class TarnRefreshView;

// "历史记录": the check-in records of one point or device, page after page:
// pull down for page 0 again, pull up for the next. A row opens its record's
// detail.
class VornRecordHistoryViewController : public ViewController, public TableViewDataSource, public TableViewDelegate
{
    Q_OBJECT
public:
    static inline const QString kFooterNote = QStringLiteral("超过30条记录，暂时无法显示");

    explicit VornRecordHistoryViewController(QWidget *parent = nullptr) : ViewController(parent) {}

    QString point_id() const { return m_point_id; }
    void setPoint_id(const QString &value) { m_point_id = value; }
    // 1: back to the screen it was opened from; otherwise back to the point list.
    int comeTypeInt() const { return m_comeTypeInt; }
    void setComeTypeInt(int value) { m_comeTypeInt = value; }
    // 1: device inspection; otherwise patrol.
    unsigned recordHistoryViewType() const { return m_recordHistoryViewType; }
    void setRecordHistoryViewType(unsigned value) { m_recordHistoryViewType = value; }

    // The detail screen a record opens, set up for it; the caller owns it.
    static ViewController *detailFor(const VornRecordHistoryListModel &record, unsigned recordHistoryViewType);

    const QList<VornRecordHistoryListModel> &historyArray() const { return m_historyArray; }
    // The page last asked for.
    int page() const { return m_page; }
    const PageState &pageState() const { return m_pageState; }
    const std::optional<VornRecordHistoryPointinfoModel> &pointInfoModel() const { return m_pointInfoModel; }
    NavBarView *navBar() const { return m_navBar; }
    TableView *historyTableView() const { return m_historyTableView; }
    TarnRefreshView *refreshView() const { return m_refreshView; }
    MoreDataView *moreView() const { return m_moreView; }
    QLabel *headerIdLabel() const { return m_headerId; }
    QLabel *headerNameLabel() const { return m_headerName; }
    QLabel *footerNoteLabel() const { return m_footerNote; }

    void refresh();
    void loadMore();
    void btnClick(PlainButton *sender);

    int numberOfRows(TableView *table, int section) override;
    double heightForRow(TableView *table, const IndexPath &indexPath) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override;
    void didSelectRow(TableView *table, const IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;

private:
    void getRecordHistoryData(const PageState::Ticket &ticket);
    void applyAnswer(const PageState::Ticket &ticket, const HandlerResult<VornRecordHistoryModel> &result);
    void buildHeaderAndFooter();
    void updateHeaderAndFooter();

    QString m_point_id;
    int m_comeTypeInt = 0;
    unsigned m_recordHistoryViewType = 0;
    QList<VornRecordHistoryListModel> m_historyArray;
    int m_page = 0;
    PageState m_pageState;
    std::optional<VornRecordHistoryPointinfoModel> m_pointInfoModel;
    NavBarView *m_navBar = nullptr;
    TableView *m_historyTableView = nullptr;
    TarnRefreshView *m_refreshView = nullptr;
    MoreDataView *m_moreView = nullptr;
    QLabel *m_headerId = nullptr;
    QLabel *m_headerName = nullptr;
    QLabel *m_footerNote = nullptr;
};
