/*
 * Lists a day's tasks for one kind of work in a table under the 64-point bar, paging through
 * PageState. A pull-down asks for page 0 again, a pull-up for the next page. Each request carries
 * a ticket that PageState uses to decide whether its answer replaces the rows, extends them or is
 * dropped. Answers are applied only once the refresh view is open, after which the busy indicators
 * end and the empty overlay follows the row count. m_lineArray and m_rows stay in step, one Row
 * per model. A tap pushes the task's points; the history button pushes the calendar.
 */
#include "patrol/VornALLLineViewController.h"

#include "device/Log.h"
#include "patrol/VornDevicePatrolALLLineHandler.h"
#include "patrol/VornDevicePatrolViewController.h"
#include "patrol/VornHistoryCalendarViewController.h"
#include "ui/DesignScale.h"
#include "ui/FilledView.h"
#include "ui/FrameQuick.h"
#include "ui/MoreDataView.h"
#include "ui/NavBarView.h"
#include "ui/ScreenRequest.h"
#include "ui/TarnRefreshView.h"
#include "ui/TarnTool.h"
#include "ui/VornColorHelper.h"
#include "ui/VornFontHelper.h"
#include "ui/VornNotDataView.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/NavigationController.h"
#include "viewkit/PlainButton.h"

#include <QLabel>

VornALLLineViewController::VornALLLineViewController(QWidget *parent) : ViewController(parent) {}

void VornALLLineViewController::viewDidLoad()
{
    const double w = DisplaySize::width();
    setBackgroundColor(VornColorHelper::colorForViewControllerBackground());

    // The title depends on the line type set before the push.
    m_navBar = NavBarView::addTo(this, PatrolLook::taskListTitle(m_theAllLineType));

    m_patrolTableView = new TableView(this);
    FrameQuick::setFrame(m_patrolTableView, QRectF(0, 64, w, DisplaySize::height() - 64));
    FilledView::fill(m_patrolTableView, QColor(248, 248, 248));
    m_patrolTableView->setSeparatorsVisible(false);
    m_patrolTableView->setDataSource(this);
    m_patrolTableView->setDelegate(this);
    // The table is first loaded with no rows, before any answer.
    m_patrolTableView->reloadData();

    m_refreshView = new TarnRefreshView;
    m_refreshView->addWithScrollView(m_patrolTableView, [this] { refresh(); });
    m_refreshView->loadDataRefresh();

    m_moreView = new MoreDataView(this);
    m_moreView->addRefreshView(m_patrolTableView, [this] { loadMore(); });
}

void VornALLLineViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // Unless the opener set a day, the list shows today in yyyy-MM-dd.
    if (m_currentTime.isEmpty())
        m_currentTime = TarnTool::getCurrentDayString(QStringLiteral("yyyy-MM-dd"));
    // Lists opened from the calendar get no history button; other lists try on every appearance,
    // and placeHistoryButton creates the button only once.
    if (m_comeTypeInt != kComeFromCalendar)
        placeHistoryButton();
}

void VornALLLineViewController::placeHistoryButton()
{
    // The guard keeps repeated appearances from adding a second button.
    if (m_historyBtn)
        return;
    const double s = designScale();
    m_historyBtn = new PlainButton(m_navBar);
    // The button sits 70 x designScale in from the bar's right edge and 15 points from its top.
    FrameQuick::setFrame(m_historyBtn, QRectF(FrameQuick::width(m_navBar) - 70 * s, 15, 60 * s, 44 * s));
    m_historyBtn->setTitle(QStringLiteral("历史记录"));
    m_historyBtn->setFont(VornFontHelper::fontFor28());
    m_historyBtn->setTitleColor(VornColorHelper::colorForSelect());
    m_historyBtn->setTag(kTagHistory);
    connect(m_historyBtn, &PlainButton::clicked, this, [this] { btnClick(m_historyBtn); });
    m_historyBtn->show();
}

void VornALLLineViewController::refresh()
{
    getAllLineData(m_pageState.refresh());
}

void VornALLLineViewController::loadMore()
{
    // One page at a time, none while a refresh runs, none after the last.
    if (const std::optional<PageState::Ticket> ticket = m_pageState.loadMore())
        getAllLineData(*ticket);
    else if (m_moreView)
        m_moreView->requestEnd();
}

void VornALLLineViewController::getAllLineData(const PageState::Ticket &ticket)
{
    // The day is filled on appearance; a load that comes first still asks for a day.
    if (m_currentTime.isEmpty())
        m_currentTime = TarnTool::getCurrentDayString(QStringLiteral("yyyy-MM-dd"));
    // The type and page go out as decimal numbers, the day as the stored text.
    const QString type = QString::number(m_theAllLineType);
    const QString date = m_currentTime;
    const QString page = QString::number(ticket.page);
    using Rows = QList<VornDevicePatrolALLLineModel>;
    ScreenRequest::handle<Rows>(
        this,
        [type, date, page](HandlerCallback<Rows> done) {
            VornDevicePatrolALLLineHandler::getDevicePatrolALLLineData(type, date, page, std::move(done));
        },
        [this, ticket](const HandlerResult<Rows> &result) {
            // Applying waits until the refresh view is open; the lambda captures the ticket and
            // result by copy, so they outlive this callback.
            m_refreshView->whenOpen([this, ticket, result] { applyAnswer(ticket, result); });
        });
}

void VornALLLineViewController::applyAnswer(const PageState::Ticket &ticket,
                                            const HandlerResult<QList<VornDevicePatrolALLLineModel>> &result)
{
    if (const auto *rows = std::get_if<QList<VornDevicePatrolALLLineModel>>(&result)) {
        // PageState gets the ticket with the row count and says how these rows are used.
        switch (m_pageState.succeeded(ticket, int(rows->size()))) {
        case PageState::Apply::Replace:
            // A replace clears both lists so the new rows are numbered from 0.
            m_lineArray.clear();
            m_rows.clear();
            appendRows(*rows);
            break;
        case PageState::Apply::Append:
            appendRows(*rows);
            break;
        case PageState::Apply::Drop:
            // An empty late answer is dropped silently; only one with rows is logged.
            if (!rows->isEmpty())
                Log::line(QStringLiteral("missionList: the answer for page %1 came after a newer request; dropped")
                              .arg(ticket.page));
            break;
        }
    } else {
        // No text for a failed page: the rows stay as they are.
        const HandlerError &error = std::get<HandlerError>(result);
        // A no-more-data failure is told apart by its domain; failed returns false for a ticket
        // that is no longer current, and that case is only logged.
        if (!m_pageState.failed(ticket, error.domain == HandlerError::noMoreData().domain))
            Log::line(QStringLiteral("missionList: the failure for page %1 came after a newer request; dropped")
                          .arg(ticket.page));
    }

    // End each busy state once nothing of its kind is on its way any more.
    if (!m_pageState.isRefreshing() &&
        (m_refreshView->state() == TarnRefreshView::Loading || m_refreshView->state() == TarnRefreshView::Opening ||
         m_refreshView->isPullTimerRunning()))
        m_refreshView->endRefresh();
    // The more view is ended when no load-more is under way, or when a refresh runs, since the
    // refresh's page 0 answer replaces the rows.
    if (!m_pageState.isLoading() || m_pageState.isRefreshing())
        m_moreView->requestEnd();
    // The overlay is updated after every answer, failures included.
    updateEmptyState();
}

void VornALLLineViewController::appendRows(const QList<VornDevicePatrolALLLineModel> &rows)
{
    for (const VornDevicePatrolALLLineModel &row : rows) {
        // Each Row is given its model and its index, the list's length before the append.
        m_rows.append(VornDevicePatrolLineTableViewCell::rowFor(row, int(m_lineArray.size())));
        m_lineArray.append(row);
    }
    // The table reloads once per batch, not per row.
    m_patrolTableView->reloadData();
}

void VornALLLineViewController::updateEmptyState()
{
    // The overlay covers the table's frame, with a text chosen by the line type.
    VornNotDataView::showWhenEmpty(this, m_lineArray.isEmpty(), FrameQuick::frame(m_patrolTableView),
                                   QStringLiteral("Vorn_DevicePatrol_NOData"),
                                   PatrolLook::emptyListText(m_theAllLineType));
}

bool VornALLLineViewController::isShowingEmptyState() const
{
    return VornNotDataView::isShown(this);
}

void VornALLLineViewController::btnClick(PlainButton *sender)
{
    if (!sender)
        return;
    // The bar's back button pops the screen itself.
    NavigationController *nav = navigationController();
    // Only the history tag is handled here.
    if (sender->tag() == kTagHistory) {
        Log::line(QStringLiteral("历史记录"));
        auto *calendar = new VornHistoryCalendarViewController;
        calendar->setHistoryCalendarViewType(PatrolLook::passedOn(m_theAllLineType));
        // Without a navigation controller the calendar is deleted rather than left unowned.
        if (nav)
            nav->pushViewController(calendar, true);
        else
            delete calendar;
    }
}

int VornALLLineViewController::numberOfRows(TableView *, int)
{
    return int(m_lineArray.size());
}

double VornALLLineViewController::heightForRow(TableView *, const IndexPath &indexPath)
{
    // Rows outside the worked-out list get height 0.
    if (indexPath.row < 0 || indexPath.row >= m_rows.size())
        return 0;
    return VornDevicePatrolLineTableViewCell::heightFor(m_rows.at(indexPath.row));
}

double VornALLLineViewController::heightForHeader(TableView *, int)
{
    return 20 * designScale();
}

TableViewCell *VornALLLineViewController::cellForRow(TableView *table, const IndexPath &indexPath)
{
    // The cast relies on this reuse identifier only ever being used for this cell type.
    auto *cell = static_cast<VornDevicePatrolLineTableViewCell *>(
        table->dequeueReusableCell(VornDevicePatrolLineTableViewCell::kReuseIdentifier));
    if (!cell)
        cell = new VornDevicePatrolLineTableViewCell;
    // A cell is filled only for a row in range; otherwise it is returned as dequeued.
    if (indexPath.row >= 0 && indexPath.row < m_lineArray.size())
        cell->refreshView(m_rows.at(indexPath.row), m_lineArray, indexPath);
    return cell;
}

void VornALLLineViewController::didSelectRow(TableView *table, const IndexPath &indexPath)
{
    // The row is deselected first, so its highlight clears even when the tap is ignored.
    table->deselectRow(indexPath);
    // The list may have been reloaded under the finger.
    if (indexPath.row < 0 || indexPath.row >= m_lineArray.size())
        return;
    auto *points = new VornDevicePatrolViewController;
    points->setALLLineModel(m_lineArray.at(indexPath.row));
    // The points screen gets the task, the passed-on type, the row index and the list's day.
    points->setLineDetailType(PatrolLook::passedOn(m_theAllLineType));
    points->setIndex(indexPath.row);
    points->setCurrentTime(m_currentTime);
    if (NavigationController *nav = navigationController())
        nav->pushViewController(points, true);
    else
        delete points;
}
