/*
 * Runs the "历史记录" screen, a paged table of one point's check-in records. A page starts from
 * refresh() (page 0) or loadMore() (the next page): m_pageState hands out a ticket,
 * getRecordHistoryData sends the request, and applyAnswer asks m_pageState whether the answer
 * replaces the list, extends it or is dropped. Every applied answer or failure then redraws the
 * header, footer and table and closes whichever spinner no longer has a request behind it. The
 * table reads only m_historyArray, and tapping a row pushes the detail screen that detailFor
 * builds.
 */
#include "patrol/VornRecordHistoryViewController.h"

#include "device/AlertService.h"
#include "device/Log.h"
#include "patrol/PatrolLook.h"
#include "patrol/VornCheckDeviceSucceedViewController.h"
#include "patrol/VornCheckSuccessViewController.h"
#include "patrol/VornDevicePatrolViewController.h"
#include "patrol/VornPatrolCheckRecordDetailViewController.h"
#include "patrol/VornProblemDetailViewController.h"
#include "patrol/VornRecordDetailViewController.h"
#include "patrol/VornRecordHistoryHandler.h"
#include "patrol/VornRecordHistoryTableViewCell.h"
#include "patrol/VornReportProblemViewController.h"
#include "ui/DesignScale.h"
#include "ui/FilledView.h"
#include "ui/FrameQuick.h"
#include "ui/MoreDataView.h"
#include "ui/NavBarView.h"
#include "ui/ScreenRequest.h"
#include "ui/TarnRefreshView.h"
#include "ui/TarnTool.h"
#include "ui/ViewPlacement.h"
#include "ui/VornColorHelper.h"
#include "ui/VornFontHelper.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/NavigationController.h"
#include "viewkit/PlainButton.h"

#include <QLabel>

void VornRecordHistoryViewController::viewDidLoad()
{
    setBackgroundColor(VornColorHelper::colorForViewControllerBackground());
    // The nav bar's back action goes through btnClick, which acts only when the button's tag is 0.
    m_navBar = NavBarView::addTo(this, QStringLiteral("历史记录"), [this] { btnClick(m_navBar->btnLeft()); });

    m_historyTableView = new TableView(this);
    // The table starts 64 points down, below the nav bar, and fills the rest of the screen.
    FrameQuick::setFrame(m_historyTableView, QRectF(0, 64, DisplaySize::width(), DisplaySize::height() - 64));
    FilledView::fill(m_historyTableView, QColor(248, 248, 248));
    m_historyTableView->setSeparatorsVisible(false);
    m_historyTableView->setDataSource(this);
    m_historyTableView->setDelegate(this);
    // The header and footer must exist before the first answer arrives, because
    // updateHeaderAndFooter writes to their labels without a null check.
    buildHeaderAndFooter();
    m_historyTableView->show();

    m_refreshView = new TarnRefreshView;
    m_refreshView->addWithScrollView(m_historyTableView, [this] { refresh(); });
    // The first load is started through the refresh view, whose callback above is refresh(), so
    // page 0 is asked for as a pull-down would ask for it.
    m_refreshView->loadDataRefresh();

    m_moreView = new MoreDataView(this);
    m_moreView->addRefreshView(m_historyTableView, [this] { loadMore(); });
}

void VornRecordHistoryViewController::buildHeaderAndFooter()
{
    const double s = designScale();
    const double w = DisplaySize::width();
    // The header is 110*s tall in the background colour, and a white band 90*s tall sits 10*s from
    // its top. This leaves 10*s strips above and below the band; at s = 1 the band covers y 10 to
    // 100.
    QWidget *header =
        FilledView::add(nullptr, QRectF(0, 0, w, 110 * s), VornColorHelper::colorForViewControllerBackground());
    QWidget *band = FilledView::add(header, QRectF(0, 10 * s, w, 90 * s), Qt::white);
    m_headerId = ViewPlacement::plainLabel(band, VornFontHelper::fontFor28(), VornColorHelper::colorForNormal(),
                                           Qt::AlignCenter);
    // Both labels are inset 10*s on each side, so they are w - 20*s wide (355 at w = 375, s = 1).
    // The id label sits at y 20*s inside the band and the name label at y 50*s.
    FrameQuick::setFrame(m_headerId, QRectF(10 * s, 20 * s, w - 20 * s, 20 * s));
    m_headerName = ViewPlacement::plainLabel(band, VornFontHelper::fontFor36(), VornColorHelper::colorForNormal(),
                                             Qt::AlignCenter);
    FrameQuick::setFrame(m_headerName, QRectF(10 * s, 50 * s, w - 20 * s, 20 * s));
    m_historyTableView->setTableHeaderView(header);

    auto *footer = new QWidget;
    FrameQuick::setFrame(footer, QRectF(0, 0, w, 30 * s));
    footer->setAttribute(Qt::WA_TranslucentBackground);
    m_footerNote = ViewPlacement::plainLabel(footer, VornFontHelper::fontForNorm(), VornColorHelper::colorForNormal(),
                                             Qt::AlignCenter);
    FrameQuick::setFrame(m_footerNote, QRectF(0, 5 * s, w, 20 * s));
    m_historyTableView->setTableFooterView(footer);
    // Fills the labels at once, so the header shows the no-point-info texts before any answer has
    // arrived.
    updateHeaderAndFooter();
}

void VornRecordHistoryViewController::updateHeaderAndFooter()
{
    // Before any answer, a default point model is shown, with its fields passed through
    // PatrolLook::orDash.
    const VornRecordHistoryPointinfoModel point = m_pointInfoModel.value_or(VornRecordHistoryPointinfoModel{});
    m_headerId->setText(QStringLiteral("当前设备ID：%1").arg(PatrolLook::orDash(point.labelID)));
    m_headerName->setText(QStringLiteral("当前设备名：%1").arg(PatrolLook::orDash(point.name)));
    // The footer note shows only when there are rows. An empty list clears the text but keeps the
    // footer's 30*s height.
    m_footerNote->setText(m_historyArray.isEmpty() ? QString() : kFooterNote);
}

void VornRecordHistoryViewController::refresh()
{
    // refresh() always yields a ticket, so a pull-down always sends a request for page 0.
    getRecordHistoryData(m_pageState.refresh());
}

void VornRecordHistoryViewController::loadMore()
{
    // No ticket means PageState will not start another page now, either because one is already in
    // flight or because the last page was reached.
    if (const std::optional<PageState::Ticket> ticket = m_pageState.loadMore()) {
        getRecordHistoryData(*ticket);
        return;
    }
    // Past the last page the server's own answer is known already.
    if (m_pageState.atEnd() && !m_pageState.isLoading())
        AlertService::instance().showMessage(HandlerError::noMoreData().domain);
    // Without a new request nothing would close the load-more indicator, so it is ended here.
    m_moreView->requestEnd();
}

void VornRecordHistoryViewController::getRecordHistoryData(const PageState::Ticket &ticket)
{
    // m_page records the page requested, before its answer is known.
    m_page = ticket.page;
    // The id and page are copied so the request closure does not read this controller's members.
    const QString pointId = m_point_id;
    const QString page = QString::number(ticket.page);
    ScreenRequest::handle<VornRecordHistoryModel>(
        this,
        [pointId, page](HandlerCallback<VornRecordHistoryModel> done) {
            VornRecordHistoryHandler::getRecordHistoryData(pointId, page, std::move(done));
        },
        [this, ticket](const HandlerResult<VornRecordHistoryModel> &result) {
            // The answer is not applied directly but handed to the refresh view's whenOpen,
            // carrying the same ticket so PageState can match it to its request.
            m_refreshView->whenOpen([this, ticket, result] { applyAnswer(ticket, result); });
        });
}

void VornRecordHistoryViewController::applyAnswer(const PageState::Ticket &ticket,
                                                  const HandlerResult<VornRecordHistoryModel> &result)
{
    if (const auto *model = std::get_if<VornRecordHistoryModel>(&result)) {
        // PageState decides from the ticket and the row count. Drop covers answers that a newer
        // request has overtaken, so they leave the list and the point info unchanged.
        switch (m_pageState.succeeded(ticket, int(model->listArray.size()))) {
        case PageState::Apply::Replace:
            // Point info is replaced by whatever the applied page carries, even when the page only
            // appends rows.
            m_pointInfoModel = model->pointinfoModel;
            m_historyArray = model->listArray;
            break;
        case PageState::Apply::Append:
            m_pointInfoModel = model->pointinfoModel;
            m_historyArray += model->listArray;
            break;
        case PageState::Apply::Drop:
            break;
        }
    } else {
        const HandlerError &error = std::get<HandlerError>(result);
        // The second argument tells PageState whether the server reported no more data. The
        // message shows only when PageState still counts this ticket as current.
        if (m_pageState.failed(ticket, error.domain == HandlerError::noMoreData().domain))
            AlertService::instance().showMessage(error.domain);
        else
            Log::line(QStringLiteral("recordHistory: the failure for page %1 came after a newer request; dropped")
                          .arg(ticket.page));
    }
    // The redraw runs for every outcome, including Drop and failure, so the footer and rows always
    // match m_historyArray.
    updateHeaderAndFooter();
    m_historyTableView->reloadData();
    // The pull-down spinner closes only once no refresh is pending, and only if the refresh view
    // is in a state that shows one. A newer refresh still in flight therefore keeps its spinner.
    if (!m_pageState.isRefreshing() &&
        (m_refreshView->state() == TarnRefreshView::Loading || m_refreshView->state() == TarnRefreshView::Opening ||
         m_refreshView->isPullTimerRunning()))
        m_refreshView->endRefresh();
    // The load-more indicator stays only while a page other than a refresh is loading. A refresh
    // in progress ends it, since its answer will replace the list.
    if (!m_pageState.isLoading() || m_pageState.isRefreshing())
        m_moreView->requestEnd();
}

void VornRecordHistoryViewController::btnClick(PlainButton *sender)
{
    // A null sender or any tag other than 0 does nothing.
    if (!sender || sender->tag() != 0)
        return;
    // Come type 1 returns to whichever listed screen opened this one (the check-success or report
    // screens); any other value returns to the device patrol screen.
    if (m_comeTypeInt == 1)
        TarnTool::backNavigation(navigationController(), {&VornCheckDeviceSucceedViewController::staticMetaObject,
                                                          &VornCheckSuccessViewController::staticMetaObject,
                                                          &VornReportProblemViewController::staticMetaObject});
    else
        TarnTool::backNavigation(navigationController(), {&VornDevicePatrolViewController::staticMetaObject});
}

ViewController *VornRecordHistoryViewController::detailFor(const VornRecordHistoryListModel &record,
                                                           unsigned recordHistoryViewType)
{
    // ctime is trimmed and read as a number before formatting, so a non-numeric ctime reads as 0.
    const QString day = TarnTool::timeToString(record.ctime.trimmed().toLongLong(), QStringLiteral("yyyy-MM-dd"));
    // Status 2 opens the problem detail for either view type. A status that is not a number reads
    // as 0 and falls through to the record screens.
    if (record.status.trimmed().toInt() == 2) {
        auto *problem = new VornProblemDetailViewController;
        problem->setCurrentTime(day);
        problem->setPoint_id(record.point_id);
        problem->setPlan_id(record.plan_id);
        problem->setMid(record.mid);
        problem->setComeTypeInt(1);
        problem->setProblemDetailViewType(PatrolLook::passedOn(recordHistoryViewType));
        return problem;
    }
    // Records with any other status open the inspection detail when the view type is inspection,
    // and the patrol check detail otherwise.
    if (PatrolLook::isInspection(recordHistoryViewType)) {
        auto *detail = new VornRecordDetailViewController;
        detail->setPoint_id(record.point_id);
        detail->setPlan_id(record.plan_id);
        detail->setMid(record.mid);
        detail->setCurrentTime(day);
        return detail;
    }
    auto *detail = new VornPatrolCheckRecordDetailViewController;
    detail->setPoint_id(record.point_id);
    detail->setPlan_id(record.plan_id);
    detail->setMid(record.mid);
    detail->setCurrentTime(day);
    return detail;
}

int VornRecordHistoryViewController::numberOfRows(TableView *, int)
{
    return int(m_historyArray.size());
}

double VornRecordHistoryViewController::heightForRow(TableView *, const IndexPath &)
{
    // Rows scale with the design: at a scale of 1.2 each row is 65 × 1.2 = 78.
    return VornRecordHistoryTableViewCell::kRowHeight * designScale();
}

TableViewCell *VornRecordHistoryViewController::cellForRow(TableView *table, const IndexPath &indexPath)
{
    auto *cell = static_cast<VornRecordHistoryTableViewCell *>(
        table->dequeueReusableCell(VornRecordHistoryTableViewCell::kReuseIdentifier));
    // A new cell is made when none can be reused.
    if (!cell)
        cell = new VornRecordHistoryTableViewCell;
    // The row is checked against the list before it is read. An out-of-range row returns the cell
    // without refreshing it.
    if (indexPath.row >= 0 && indexPath.row < m_historyArray.size())
        cell->refreshView(m_historyArray.at(indexPath.row), indexPath);
    return cell;
}

void VornRecordHistoryViewController::didSelectRow(TableView *table, const IndexPath &indexPath)
{
    // Deselection comes first so the highlight clears even when the row is out of range.
    table->deselectRow(indexPath);
    if (indexPath.row < 0 || indexPath.row >= m_historyArray.size())
        return;
    ViewController *detail = detailFor(m_historyArray.at(indexPath.row), m_recordHistoryViewType);
    // The caller owns the detail screen from detailFor, so it is deleted when there is no
    // navigation controller to take it.
    if (NavigationController *nav = navigationController())
        nav->pushViewController(detail, true);
    else
        delete detail;
}
