/*
 * A single tab page that lists the worker's orders of one type, fetched page by page through
 * VornMyListHandler. Its type stays empty until refreshData sets it. Every load path (viewDidLoad,
 * refresh, loadMore and the notification) checks the type first, so no request goes out with an
 * empty one. The header calls refresh() and the footer calls loadMore(); each gets a PageState
 * ticket, and applyAnswer lets m_pages choose whether rows are replaced, appended or dropped
 * before it closes the indicators. Tapping a row pushes that order's detail screen onto the
 * nearest navigation stack.
 */
#include "repair/MyListOrderViewController.h"

#include "device/Log.h"
#include "device/NotificationCenter.h"
#include "repair/VornListDetailViewController.h"
#include "repair/VornMyListHandler.h"
#include "repair/VornMyOrderListTableViewCell.h"
#include "ui/FilledView.h"
#include "ui/FrameQuick.h"
#include "ui/MoreDataView.h"
#include "ui/ScreenRequest.h"
#include "ui/TarnRefreshView.h"
#include "ui/VornColorHelper.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/NavigationController.h"

MyListOrderViewController::MyListOrderViewController(QWidget *parent) : ViewController(parent) {}

MyListOrderViewController::~MyListOrderViewController()
{
    // After this, a posted notification no longer reaches this page.
    stopObserving();
}

void MyListOrderViewController::stopObserving()
{
    NotificationCenter::defaultCenter().removeObserver(this, kNotification);
}

void MyListOrderViewController::viewDidLoad()
{
    setBackgroundColor(VornColorHelper::colorForViewControllerBackground());

    m_tableView = new TableView(this);
    FrameQuick::setFrame(m_tableView, QRectF(0, 0, DisplaySize::width(), DisplaySize::height() - 104));
    FilledView::fill(m_tableView, VornColorHelper::colorForViewControllerBackground());
    // Separators are hidden; orders are set apart by section headers instead.
    m_tableView->setSeparatorsVisible(false);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->reloadData();

    m_refreshView = new TarnRefreshView;
    m_refreshView->addWithScrollView(m_tableView, [this] { refresh(); });
    // Pages wait for their type: none goes out with an empty one.
    if (!m_stringTypes.isEmpty())
        m_refreshView->loadDataRefresh();

    m_moreView = new MoreDataView(this);
    m_moreView->addRefreshView(m_tableView, [this] { loadMore(); });

    // Each posted notification reloads page 0 through pushNotification, until stopObserving is
    // called.
    NotificationCenter::defaultCenter().addObserver(this, kNotification,
                                                    [this](const QVariant &) { pushNotification(); });
}

void MyListOrderViewController::refreshData(const QString &type)
{
    // Any text other than "1" or "2", an empty one included, becomes "3", so after this call the
    // type is never empty.
    if (type == QLatin1String("1") || type == QLatin1String("2"))
        m_stringTypes = type;
    else
        m_stringTypes = QStringLiteral("3");
    // Before viewDidLoad there is no header yet. The type is only stored, and viewDidLoad starts
    // the load.
    if (m_refreshView)
        m_refreshView->loadDataRefresh();
}

void MyListOrderViewController::pushNotification()
{
    if (m_stringTypes.isEmpty())
        return;
    // The header's pull from code loads page 0 as it starts; only while a
    // pull is already running does the page load on its own.
    if (!m_refreshView || !m_refreshView->loadDataRefresh())
        refresh();
}

void MyListOrderViewController::refresh()
{
    // Without a type, the header pull is closed at once instead of spinning with no request behind
    // it.
    if (m_stringTypes.isEmpty()) {
        m_refreshView->endRefresh();
        return;
    }
    loadDataOrder(m_pages.refresh());
}

void MyListOrderViewController::loadMore()
{
    // When there is no type, or m_pages grants no further page, the footer is ended instead.
    const std::optional<PageState::Ticket> ticket = m_stringTypes.isEmpty() ? std::nullopt : m_pages.loadMore();
    if (ticket)
        loadDataOrder(*ticket);
    else if (m_moreView)
        m_moreView->requestEnd();
}

void MyListOrderViewController::loadDataOrder(const PageState::Ticket &ticket)
{
    using Rows = QList<VornMyListModel>;
    // Type and page are copied when the request is sent, so a type change during the request does
    // not alter what it asked for.
    const QString type = m_stringTypes;
    const QString page = QString::number(ticket.page);
    // The header shows the loading state; no overlay.
    ScreenRequest::handle<Rows>(
        this,
        [type, page](HandlerCallback<Rows> done) {
            VornMyListHandler::loadDataMyListForFinish(type, page, std::move(done));
        },
        [this, ticket](const HandlerResult<Rows> &result) {
            // Every result goes through the header's whenOpen before it reaches applyAnswer.
            m_refreshView->whenOpen([this, ticket, result] { applyAnswer(ticket, result); });
        },
        false);
}

void MyListOrderViewController::applyAnswer(const PageState::Ticket &ticket,
                                            const HandlerResult<QList<VornMyListModel>> &result)
{
    if (const auto *rows = std::get_if<QList<VornMyListModel>>(&result)) {
        switch (m_pages.succeeded(ticket, int(rows->size()))) {
        case PageState::Apply::Replace:
            m_myListArray = *rows;
            break;
        case PageState::Apply::Append:
            m_myListArray += *rows;
            break;
        // A dropped page is only logged. The table is still reloaded with the rows it already has.
        case PageState::Apply::Drop:
            Log::line(
                QStringLiteral("myorder: the answer for page %1 came after a newer request; dropped").arg(ticket.page));
            break;
        }
        m_tableView->reloadData();
    } else {
        // Nothing shown for a refusal or a failure: the rows stay.
        const HandlerError &error = std::get<HandlerError>(result);
        // Only the noMoreData domain tells m_pages that the list has ended. Any other error just
        // fails the ticket, and its return value is not used.
        m_pages.failed(ticket, error.domain == HandlerError::noMoreData().domain);
    }
    // End each loading state once nothing of its kind is on its way; a pull
    // started from code still runs its own load.
    const int header = m_refreshView->state();
    if (!m_pages.isRefreshing() && (header == TarnRefreshView::Loading || header == TarnRefreshView::Opening))
        m_refreshView->endRefresh();
    if (!m_pages.isLoading() || m_pages.isRefreshing())
        m_moreView->requestEnd();
}

int MyListOrderViewController::numberOfSections(TableView *)
{
    return int(m_myListArray.size());
}

int MyListOrderViewController::numberOfRows(TableView *, int)
{
    return 1;
}

double MyListOrderViewController::heightForRow(TableView *, const IndexPath &indexPath)
{
    // An index outside the list gets zero height instead of reading past the end.
    if (indexPath.section < 0 || indexPath.section >= m_myListArray.size())
        return 0;
    return VornMyOrderListTableViewCell::heightFor(m_myListArray.at(indexPath.section));
}

double MyListOrderViewController::heightForHeader(TableView *, int section)
{
    // Only the first order gets a 15-point gap above it; each later one gets 1.
    return section == 0 ? 15 : 1;
}

TableViewCell *MyListOrderViewController::cellForRow(TableView *table, const IndexPath &indexPath)
{
    auto *cell = static_cast<VornMyOrderListTableViewCell *>(
        table->dequeueReusableCell(VornMyOrderListTableViewCell::kReuseIdentifier));
    if (!cell)
        cell = new VornMyOrderListTableViewCell;
    if (indexPath.section >= 0 && indexPath.section < m_myListArray.size())
        cell->refreshView(m_myListArray.at(indexPath.section));
    return cell;
}

void MyListOrderViewController::didSelectRow(TableView *table, const IndexPath &indexPath)
{
    table->deselectRow(indexPath);
    if (indexPath.section < 0 || indexPath.section >= m_myListArray.size())
        return;
    const VornMyListModel &order = m_myListArray.at(indexPath.section);
    // The page sits inside its container; the container is on the stack.
    NavigationController *nav = navigationController();
    // When this page has no navigation controller of its own, the parent chain is walked up to the
    // first ViewController that has one.
    for (QWidget *w = parentWidget(); !nav && w; w = w->parentWidget())
        if (auto *vc = qobject_cast<ViewController *>(w))
            nav = vc->navigationController();
    // If no navigation stack is found, the tap does nothing beyond the deselect.
    if (!nav)
        return;
    auto *detail = new VornListDetailViewController;
    // The detail screen receives the order's id and its status.
    detail->setListID(order.strId);
    detail->setListStatus(order.status);
    nav->pushViewController(detail, true);
}
