/*
 * Runs the point list screen for one task. viewDidLoad builds the nav bar and the table, and hooks
 * a pull-to-refresh header to getSingleLineData. Each load gets a serial, and only the answer to
 * the newest load replaces m_infoModel and m_patrolArray and ends the refresh. As the table's data
 * source and delegate, the controller serves rows from m_patrolArray and rebuilds the header from
 * m_infoModel. A row tap opens a detail screen chosen by the point's status, and the check button
 * leads, after camera checks, to the code scanner.
 */
#include "patrol/VornDevicePatrolViewController.h"

#include "core/LoginRecord.h"
#include "device/AlertService.h"
#include "device/Log.h"
#include "patrol/PatrolLook.h"
#include "patrol/VornDevicePatrolInfoView.h"
#include "patrol/VornDevicePatrolLineHandler.h"
#include "patrol/VornPatrolCheckRecordDetailViewController.h"
#include "patrol/VornProblemDetailViewController.h"
#include "patrol/VornRecordDetailViewController.h"
#include "patrol/VornScanTwoDimensionCodeViewController.h"
#include "ui/ButtonUserInfo.h"
#include "ui/DesignScale.h"
#include "ui/FilledView.h"
#include "ui/FrameQuick.h"
#include "ui/NavBarView.h"
#include "ui/ScreenRequest.h"
#include "ui/TarnRefreshView.h"
#include "ui/TarnTool.h"
#include "ui/VornColorHelper.h"
#include "ui/VornNotDataView.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/NavigationController.h"
#include "viewkit/PlainButton.h"

#include <QLabel>

VornDevicePatrolViewController::VornDevicePatrolViewController(QWidget *parent) : ViewController(parent) {}

void VornDevicePatrolViewController::viewDidLoad()
{
    setBackgroundColor(VornColorHelper::colorForViewControllerBackground());

    m_navBar = NavBarView::addTo(this, PatrolLook::pointListTitle(m_lineDetailType));

    m_patrolTableView = new TableView(this);
    // The table starts 64 points down, below the nav bar, and fills the rest of the display.
    FrameQuick::setFrame(m_patrolTableView, QRectF(0, 64, DisplaySize::width(), DisplaySize::height() - 64));
    FilledView::fill(m_patrolTableView, QColor(248, 248, 248));
    m_patrolTableView->setSeparatorsVisible(false);
    m_patrolTableView->setDataSource(this);
    m_patrolTableView->setDelegate(this);
    m_patrolTableView->reloadData();

    m_refreshView = new TarnRefreshView;
    m_refreshView->addWithScrollView(m_patrolTableView, [this] { getSingleLineData(); });
    // The first load is started through the header's refresh rather than by calling
    // getSingleLineData directly.
    m_refreshView->loadDataRefresh();
}

void VornDevicePatrolViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // The first appearance leaves the load to the header's pull.
    if (m_isFirstComeing)
        getSingleLineData();
    // The flag is set after the check, so the first appearance skips the load and every later
    // appearance reloads.
    m_isFirstComeing = true;
}

void VornDevicePatrolViewController::getSingleLineData()
{
    // Each call bumps the serial, and the captured copy lets applyAnswer tell whether a later load
    // has started since.
    const quint64 serial = ++m_loadSerial;
    // The ids and the day are captured by value into the request lambda, so later changes to the
    // fields leave a request in flight unchanged.
    const QString planId = m_aLLLineModel.plan_id;
    const QString lineId = m_aLLLineModel.line_id;
    const QString date = m_currentTime;
    ScreenRequest::handle<VornDevicePatrolInfoModel>(
        this,
        [planId, lineId, date](HandlerCallback<VornDevicePatrolInfoModel> done) {
            VornDevicePatrolLineHandler::getDevicePatrolSingleLineData(planId, lineId, date, std::move(done));
        },
        [this, serial](const HandlerResult<VornDevicePatrolInfoModel> &result) {
            // The answer is applied through the refresh view's whenOpen rather than immediately.
            m_refreshView->whenOpen([this, serial, result] { applyAnswer(serial, result); });
        });
}

void VornDevicePatrolViewController::applyAnswer(quint64 serial, const HandlerResult<VornDevicePatrolInfoModel> &result)
{
    // Suppose two pulls give serials 1 and 2. If answer 1 arrives after load 2 started, its data
    // or error is dropped and the refresh stays open for answer 2. The empty state is still
    // re-evaluated on every answer.
    const bool newest = serial == m_loadSerial;
    if (newest) {
        if (const auto *error = std::get_if<HandlerError>(&result)) {
            // On error the previous list and header model are kept, and only the message is shown.
            AlertService::instance().showMessage(error->domain);
        } else {
            m_infoModel = std::get<VornDevicePatrolInfoModel>(result);
            m_patrolArray = m_infoModel->deviceArray;
            m_patrolTableView->reloadData();
        }
        m_refreshView->endRefresh();
    }
    updateEmptyState();
}

void VornDevicePatrolViewController::updateEmptyState()
{
    VornNotDataView::showWhenEmpty(this, m_patrolArray.isEmpty(), FrameQuick::frame(m_patrolTableView),
                                   QStringLiteral("Vorn_DevicePatrol_NOData"),
                                   PatrolLook::emptyListText(m_lineDetailType));
}

bool VornDevicePatrolViewController::isShowingEmptyState() const
{
    return VornNotDataView::isShown(this);
}

void VornDevicePatrolViewController::gotoCheckDevice(QAbstractButton *button)
{
    // The row text is the one the cell wrote in refreshView.
    const QString rowText = ButtonUserInfo::strUserInfo(button);
    Log::line(QStringLiteral("检查：%1").arg(rowText));
    // Camera availability, then permission, are checked before the row is read. Either failure
    // shows a message and opens nothing.
    if (!TarnTool::validateCamera()) {
        AlertService::instance().showMessage(TarnTool::noCameraText());
        return;
    }
    if (!TarnTool::isSupportAVCaptureActive()) {
        AlertService::instance().showMessage(QStringLiteral("前往手机“设置”中找到Quorvel打开摄像头权限"));
        return;
    }
    bool ok = false;
    const int row = rowText.toInt(&ok);
    // The list may have been reloaded under the finger: a row that is gone opens nothing.
    if (!ok || row < 0 || row >= m_patrolArray.size())
        return;
    m_deviceModel = m_patrolArray.at(row);

    auto *scanner = new VornScanTwoDimensionCodeViewController;
    scanner->setALLLineModel(m_aLLLineModel);
    scanner->setDeviceModel(m_deviceModel);
    // Any kind of work other than patrol is sent to the scanner as inspection.
    scanner->setScanViewType(m_lineDetailType == PatrolLook::kPatrol ? PatrolLook::kPatrol : PatrolLook::kInspection);
    // Without a navigation controller nothing would take the scanner, so it is deleted here.
    if (NavigationController *nav = navigationController())
        nav->pushViewController(scanner, true);
    else
        delete scanner;
}

int VornDevicePatrolViewController::numberOfRows(TableView *, int)
{
    return int(m_patrolArray.size());
}

double VornDevicePatrolViewController::heightForRow(TableView *, const IndexPath &)
{
    return PatrolLook::kPointRowHeight * designScale();
}

double VornDevicePatrolViewController::heightForHeader(TableView *, int)
{
    return PatrolLook::kPointHeaderHeight * designScale();
}

QWidget *VornDevicePatrolViewController::viewForHeader(TableView *, int)
{
    // The header is built anew on each request from m_infoModel, which stays empty until the first
    // successful answer.
    return new VornDevicePatrolInfoView(
        QRectF(0, 0, DisplaySize::width(), PatrolLook::kPointHeaderHeight * designScale()), m_infoModel, m_index,
        m_currentTime);
}

TableViewCell *VornDevicePatrolViewController::cellForRow(TableView *table, const IndexPath &indexPath)
{
    // The static_cast relies on this reuse identifier only ever holding this cell type.
    auto *cell = static_cast<VornDevicePatrolTableViewCell *>(
        table->dequeueReusableCell(VornDevicePatrolTableViewCell::kReuseIdentifier));
    if (!cell) {
        cell = new VornDevicePatrolTableViewCell;
        // The delegate is set only on newly created cells, and dequeued cells keep the one they
        // already have.
        cell->setDelegate(this);
    }
    // An out-of-range row leaves the cell showing whatever it showed before.
    if (indexPath.row >= 0 && indexPath.row < m_patrolArray.size())
        cell->refreshView(m_patrolArray.at(indexPath.row), m_patrolArray, indexPath, m_aLLLineModel.status,
                          m_lineDetailType);
    cell->setBackgroundColor(VornColorHelper::colorForViewControllerBackground());
    return cell;
}

void VornDevicePatrolViewController::didSelectRow(TableView *table, const IndexPath &indexPath)
{
    table->deselectRow(indexPath);
    if (indexPath.row < 0 || indexPath.row >= m_patrolArray.size())
        return;
    openDetail(m_patrolArray.at(indexPath.row));
}

void VornDevicePatrolViewController::openDetail(const VornDevicePatrolLineModel &point)
{
    // The point's status alone decides what opens, and Nothing stops here.
    const PatrolLook::PointState::Opens opens = PatrolLook::opensOnTap(point.status);
    if (opens == PatrolLook::PointState::Nothing)
        return;
    // The detail shows the day of the point's own check, not the list's day.
    const QString day = TarnTool::timeToString(point.ctime.trimmed().toLongLong(), QStringLiteral("yyyy-MM-dd"));
    // The day above comes from ctime trimmed and read as seconds, and a ctime that does not parse
    // reads as 0.
    const QString mid = LoginRecord::manageId();
    ViewController *detail = nullptr;
    // ProblemDetail takes precedence for any kind of work. Otherwise, inspection work opens the
    // record detail and all other work opens the patrol check record.
    if (opens == PatrolLook::PointState::ProblemDetail) {
        auto *problem = new VornProblemDetailViewController;
        problem->setPoint_id(point.deviceId);
        problem->setPlan_id(m_aLLLineModel.plan_id);
        problem->setCurrentTime(day);
        problem->setComeTypeInt(1);
        problem->setMid(mid);
        problem->setProblemDetailViewType(PatrolLook::passedOn(m_lineDetailType));
        detail = problem;
    } else if (PatrolLook::isInspection(m_lineDetailType)) {
        auto *record = new VornRecordDetailViewController;
        record->setPoint_id(point.deviceId);
        record->setPlan_id(m_aLLLineModel.plan_id);
        record->setMid(mid);
        record->setCurrentTime(day);
        detail = record;
    } else {
        auto *record = new VornPatrolCheckRecordDetailViewController;
        record->setPoint_id(point.deviceId);
        record->setPlan_id(m_aLLLineModel.plan_id);
        record->setMid(mid);
        record->setCurrentTime(day);
        detail = record;
    }
    // As with the scanner, a detail screen with no navigation controller to take it is deleted.
    if (NavigationController *nav = navigationController())
        nav->pushViewController(detail, true);
    else
        delete detail;
}
