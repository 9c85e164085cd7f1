#pragma once

#include "core/PageState.h"
#include "core/RequestHandler.h"
#include "patrol/PatrolLook.h"
#include "patrol/VornDevicePatrolALLLineModel.h"
#include "patrol/VornDevicePatrolLineTableViewCell.h"
#include "viewkit/TableView.h"
#include "viewkit/ViewController.h"

#include <QList>
#include <QString>

class MoreDataView;
class NavBarView;
class PlainButton;
class TarnRefreshView;

// The day's tasks of one kind of work (2 guard patrol, 1 device inspection),
// page after page: pull down for page 0 again, pull up for the next page. A
// tap opens the task's points; "历史记录" opens the month calendar.
class VornALLLineViewController : public ViewController, public TableViewDataSource, public TableViewDelegate
{
    Q_OBJECT
public:
    static constexpr unsigned kPatrol = PatrolLook::kPatrol;
    static constexpr unsigned kInspection = PatrolLook::kInspection;
    // comeTypeInt of a list opened by the history calendar: no history button.
    static constexpr int kComeFromCalendar = 2;
    enum Tag { kTagHistory = 2 };

    explicit VornALLLineViewController(QWidget *parent = nullptr);

    // Set by the opener before the push.
    unsigned theAllLineType() const { return m_theAllLineType; }
    void setTheAllLineType(unsigned type) { m_theAllLineType = type; }
    QString currentTime() const { return m_currentTime; }
    void setCurrentTime(const QString &day) { m_currentTime = day; }
    int comeTypeInt() const { return m_comeTypeInt; }
    void setComeTypeInt(int comeType) { m_comeTypeInt = comeType; }

    const QList<VornDevicePatrolALLLineModel> &lineArray() const { return m_lineArray; }
    const PageState &pageState() const { return m_pageState; }
    NavBarView *navBar() const { return m_navBar; }
    TableView *patrolTableView() const { return m_patrolTableView; }
    PlainButton *historyBtn() const { return m_historyBtn; }
    TarnRefreshView *refreshView() const { return m_refreshView; }
    MoreDataView *moreView() const { return m_moreView; }
    // Whether the empty-day overlay covers the list.
    bool isShowingEmptyState() const;

    // Pull-down (page 0) and pull-up (the next page).
    void refresh();
    void loadMore();
    void btnClick(PlainButton *sender);

    // TableViewDataSource / TableViewDelegate
    int numberOfRows(TableView *table, int section) override;
    double heightForRow(TableView *table, const IndexPath &indexPath) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override;
    double heightForHeader(TableView *table, int section) override;
    void didSelectRow(TableView *table, const IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void getAllLineData(const PageState::Ticket &ticket);
    void applyAnswer(const PageState::Ticket &ticket, const HandlerResult<QList<VornDevicePatrolALLLineModel>> &result);
    void appendRows(const QList<VornDevicePatrolALLLineModel> &rows);
    void updateEmptyState();
    void placeHistoryButton();

    unsigned m_theAllLineType = 0;
    QString m_currentTime;
    int m_comeTypeInt = 0;
    QList<VornDevicePatrolALLLineModel> m_lineArray;
    // Per row, worked out once when the row arrives: its height and texts.
    QList<VornDevicePatrolLineTableViewCell::Row> m_rows;
    PageState m_pageState;
    NavBarView *m_navBar = nullptr;
    TableView *m_patrolTableView = nullptr;
    PlainButton *m_historyBtn = nullptr;
    TarnRefreshView *m_refreshView = nullptr;
    MoreDataView *m_moreView = nullptr;
};
