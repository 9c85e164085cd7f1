#pragma once

#include "core/RequestHandler.h"
#include "patrol/VornDevicePatrolALLLineModel.h"
#include "patrol/VornDevicePatrolInfoModel.h"
#include "patrol/VornDevicePatrolLineModel.h"
#include "patrol/VornDevicePatrolTableViewCell.h"
#include "viewkit/TableView.h"
#include "viewkit/ViewController.h"

#include <QList>
#include <optional>

class NavBarView;
class TarnRefreshView;

// The points (patrol) or devices (inspection) of one task with their states.
// "检查" on a point still to be checked opens the camera scanner; a tap on a
// checked point opens its record or problem detail. The list loads again
// every time it comes back on screen, so a new check shows at once.
class VornDevicePatrolViewController : public ViewController,
                                       public TableViewDataSource,
                                       public TableViewDelegate,
                                       public VornDevicePatrolTableViewCellDelegate
{
    Q_OBJECT
public:
    explicit VornDevicePatrolViewController(QWidget *parent = nullptr);

    // Set by the task list before the push.
    VornDevicePatrolALLLineModel aLLLineModel() const { return m_aLLLineModel; }
    void setALLLineModel(const VornDevicePatrolALLLineModel &model) { m_aLLLineModel = model; }
    unsigned lineDetailType() const { return m_lineDetailType; }
    void setLineDetailType(unsigned type) { m_lineDetailType = type; }
    int index() const { return m_index; }
    void setIndex(int index) { m_index = index; }
    QString currentTime() const { return m_currentTime; }
    void setCurrentTime(const QString &day) { m_currentTime = day; }

    const QList<VornDevicePatrolLineModel> &patrolArray() const { return m_patrolArray; }
    const std::optional<VornDevicePatrolInfoModel> &infoModel() const { return m_infoModel; }
    VornDevicePatrolLineModel deviceModel() const { return m_deviceModel; }
    NavBarView *navBar() const { return m_navBar; }
    TableView *patrolTableView() const { return m_patrolTableView; }
    TarnRefreshView *refreshView() const { return m_refreshView; }
    bool isShowingEmptyState() const;

    void getSingleLineData();
    // VornDevicePatrolTableViewCellDelegate
    void gotoCheckDevice(QAbstractButton *button) override;

    // TableViewDataSource / TableViewDelegate
    int numberOfRows(TableView *table, int section) override;
    double heightForRow(TableView *table, const IndexPath &indexPath) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override;
    double heightForHeader(TableView *table, int section) override;
    QWidget *viewForHeader(TableView *table, int section) override;
    void didSelectRow(TableView *table, const IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void applyAnswer(quint64 serial, const HandlerResult<VornDevicePatrolInfoModel> &result);
    void updateEmptyState();
    void openDetail(const VornDevicePatrolLineModel &point);

    VornDevicePatrolALLLineModel m_aLLLineModel;
    unsigned m_lineDetailType = 0;
    int m_index = 0;
    QString m_currentTime;
    QList<VornDevicePatrolLineModel> m_patrolArray;
    std::optional<VornDevicePatrolInfoModel> m_infoModel;
    VornDevicePatrolLineModel m_deviceModel;
    bool m_isFirstComeing = false;
    // Only the newest load's answer is applied; an older one arriving late
    // would show points from before the latest check.
    quint64 m_loadSerial = 0;
    NavBarView *m_navBar = nullptr;
    TableView *m_patrolTableView = nullptr;
    TarnRefreshView *m_refreshView = nullptr;
};
