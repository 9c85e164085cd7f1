/*
 * Shows the logged-in worker's accumulated income above a list of finished orders, loaded from
 * Repair/seeMore page by page. viewDidLoad builds a coloured band that holds the total, a table
 * under it, a pull-down header that calls refresh() and a pull-up footer that calls loadMore().
 * Both get a PageState ticket and hand it to loadData. Each answer or failure goes through the
 * header's whenOpen before applyAnswer or the VornNotNetwork path runs, and m_pages decides
 * whether a page replaces the rows, extends them or is dropped. endLoading then closes whichever
 * loading indicator has nothing left on its way.
 */
#include "repair/CheckMoreViewController.h"

#include "core/JsonConvert.h"
#include "core/LoginRecord.h"
#include "core/StatusAnswer.h"
#include "core/Verification.h"
#include "core/ZepHttpRequest.h"
#include "device/AlertService.h"
#include "device/Log.h"
#include "repair/CheckMoreTableViewCell.h"
#include "repair/Money.h"
#include "ui/FilledView.h"
#include "ui/FrameQuick.h"
#include "ui/MoreDataView.h"
#include "ui/NavBarView.h"
#include "ui/ScreenRequest.h"
#include "ui/TarnRefreshView.h"
#include "ui/TarnShowView.h"
#include "ui/ViewPlacement.h"
#include "ui/VornColorHelper.h"
#include "ui/VornFontHelper.h"
#include "ui/VornNotDataView.h"
#include "ui/VornNotNetwork.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/NavigationController.h"

#include <QLabel>

#include <algorithm>

void CheckMoreViewController::sortByEndtime(QList<VornIncomeModel> &rows)
{
    // The sort runs over all loaded rows after every page, so a later page holding newer orders
    // still lands on top. Rows compare by the integer that leadingInteger reads from endtime,
    // larger first.
    std::stable_sort(rows.begin(), rows.end(), [](const VornIncomeModel &a, const VornIncomeModel &b) {
        return JsonConvert::leadingInteger(a.endtime.value) > JsonConvert::leadingInteger(b.endtime.value);
    });
}

std::optional<QString> CheckMoreViewController::totalText(const std::optional<VornIncomeAnswerModel> &answer)
{
    // No answer at all shows zero. A null money keeps whatever text the label already has.
    if (!answer)
        return QStringLiteral("0.00");
    if (answer->money.isNull)
        return std::nullopt;
    const QJsonValue &money = answer->money.value;
    const std::optional<Money> total = Money::fromJson(money);
    // Only a readable amount that is not negative is printed; JSON 1234.5 gives "1234.50".
    if (total && total->cents() >= 0)
        return total->toText();
    // A number no income reaches (not finite, too large, below zero) is not
    // shown as an amount; what is no number at all counts as nothing earned.
    bool number = money.isDouble();
    // The string "-5" parses as a double, so it shows "--". The string "abc" leaves number false
    // and shows 0.00, and so does a boolean money.
    if (money.isString())
        money.toString().trimmed().toDouble(&number);
    return number ? QStringLiteral("--") : QStringLiteral("0.00");
}

void CheckMoreViewController::viewDidLoad()
{
    const double W = DisplaySize::width(), H = DisplaySize::height();
    setBackgroundColor(VornColorHelper::colorForViewControllerBackground());
    NavBarView::addTo(this, QStringLiteral("我的收入"));

    auto *band = new FilledView(QColor(255, 90, 95), this);
    // The band spans y 64 to 152 under the navigation bar, so the table starts at 152 and takes
    // the rest of the height. The caption is 180 wide, centred on W / 2.
    FrameQuick::setFrame(band, QRectF(0, 64, W, 88));
    auto *caption = ViewPlacement::plainLabel(band, VornFontHelper::fontFor32(), Qt::white, Qt::AlignCenter);
    caption->setText(QStringLiteral("累计收入（元）"));
    FrameQuick::setFrame(caption, QRectF(W / 2 - 90, 15, 180, 30));
    m_labelIncome = ViewPlacement::plainLabel(band, VornFontHelper::fontFor50(), Qt::white, Qt::AlignCenter);
    m_labelIncome->setText(QStringLiteral("--.--"));
    FrameQuick::setFrame(m_labelIncome, QRectF(0, 50, W, 30));
    band->show();

    m_tableView = new TableView(this);
    FrameQuick::setFrame(m_tableView, QRectF(0, 152, W, H - 152));
    FilledView::fill(m_tableView, VornColorHelper::colorForViewControllerBackground());
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->reloadData();
    m_tableView->show();

    m_refreshView = new TarnRefreshView;
    m_refreshView->addWithScrollView(m_tableView, [this] { refresh(); });
    // This starts the first pull from code, so page 0 loads as soon as the screen is built.
    m_refreshView->loadDataRefresh();

    m_moreView = new MoreDataView(this);
    // The footer calls loadMore, which ends the footer itself when m_pages grants no further page.
    m_moreView->addRefreshView(m_tableView, [this] { loadMore(); });
}

void CheckMoreViewController::refresh()
{
    loadData(m_pages.refresh());
}

void CheckMoreViewController::loadMore()
{
    if (const std::optional<PageState::Ticket> ticket = m_pages.loadMore())
        loadData(*ticket);
    else if (m_moreView)
        m_moreView->requestEnd();
}

void CheckMoreViewController::loadData(const PageState::Ticket &ticket)
{
    // The request posts the manager id as mid and the ticket's page. The ticket is captured so
    // that the answer is matched to the request that produced it.
    ZepHttpRequest request(setNewVersionHOST(QStringLiteral("index.php/Repair/seeMore")));
    request.setPostValue(LoginRecord::manageId(), QStringLiteral("mid"));
    request.setPostValue(QString::number(ticket.page), QStringLiteral("page"));
    ScreenRequest::Options options;
    options.overlay = false; // the header shows the loading state
    ScreenRequest::send(
        this, request,
        [this, ticket](const std::optional<QJsonObject> &answer) {
            m_refreshView->whenOpen([this, ticket, answer] { applyAnswer(ticket, answer); });
        },
        [this, ticket] {
            m_refreshView->whenOpen([this, ticket] {
                // failed returns false when m_pages no longer waits on this ticket. Then only the
                // indicators are closed, and no error view covers the table.
                if (!m_pages.failed(ticket, false))
                    return;
                endLoading();
                // The retry button restarts the header pull, which reloads page 0.
                VornNotNetwork::showView(this, FrameQuick::frame(m_tableView), [this](PlainButton *) {
                    if (m_refreshView)
                        m_refreshView->loadDataRefresh();
                });
            });
        },
        options);
}

void CheckMoreViewController::applyAnswer(const PageState::Ticket &ticket, const std::optional<QJsonObject> &answer)
{
    const std::optional<VornIncomeAnswerModel> model =
        answer ? std::optional(JsonModel::fromJson<VornIncomeAnswerModel>(*answer)) : std::nullopt;
    // The status is read only when the answer parsed into a model. Without an answer it stays -1
    // and takes the refusal branch.
    const int status = model ? StatusAnswer(*answer).status() : -1;
    if (status == 0) {
        // awaits is asked before succeeded settles the ticket. This tells an empty page that is
        // still awaited apart from a stale answer.
        const bool awaited = m_pages.awaits(ticket);
        switch (m_pages.succeeded(ticket, int(model->list.size()))) {
        case PageState::Apply::Replace:
            m_rows = model->list;
            break;
        case PageState::Apply::Append:
            m_rows += model->list;
            break;
        case PageState::Apply::Drop:
            if (awaited)
                break; // an empty later page: no rows, but its total counts
            Log::line(
                QStringLiteral("seeMore: the answer for page %1 came after a newer request; dropped").arg(ticket.page));
            endLoading();
            return;
        }
        // m_dicData keeps the newest applied answer, so a later no-more-data status can show its
        // total again.
        m_dicData = model;
        sortByEndtime(m_rows);
        showTotal(model);
    } else {
        // kNoMoreData still fails the ticket, but m_pages learns that the list has ended.
        const bool noMore = status == StatusAnswer::kNoMoreData;
        if (!m_pages.failed(ticket, noMore)) {
            endLoading();
            return;
        }
        // A failed refresh empties the list, so the old rows are not shown as current.
        if (ticket.replace)
            m_rows.clear();
        if (noMore) {
            // When no answer has been stored yet, totalText gives 0.00.
            showTotal(m_dicData);
            if (NavigationController *nav = navigationController())
                TarnShowView::showView(nav, QStringLiteral("没有更多订单了"));
        } else {
            ScreenRequest::alertRefusal(answer);
        }
    }
    m_tableView->reloadData();
    endLoading();
    // The empty placeholder follows m_rows after every handled answer, including a failed refresh
    // that cleared it.
    VornNotDataView::showWhenEmpty(this, m_rows.isEmpty(), FrameQuick::frame(m_tableView), QStringLiteral("Prompt"),
                                   QStringLiteral("暂时没有已完成的订单哦~"));
}

void CheckMoreViewController::showTotal(const std::optional<VornIncomeAnswerModel> &answer)
{
    if (const std::optional<QString> text = totalText(answer))
        m_labelIncome->setText(*text);
}

void CheckMoreViewController::endLoading()
{
    const int header = m_refreshView->state();
    // The header is closed only when no refresh is pending and it is loading or opening. The
    // footer ends when no load is pending, or when a refresh is under way.
    if (!m_pages.isRefreshing() && (header == TarnRefreshView::Loading || header == TarnRefreshView::Opening))
        m_refreshView->endRefresh();
    if (!m_pages.isLoading() || m_pages.isRefreshing())
        m_moreView->requestEnd();
}

int CheckMoreViewController::numberOfSections(TableView *)
{
    // Each order is a section with one row, so the 15-point headers separate the orders.
    return int(m_rows.size());
}

TableViewCell *CheckMoreViewController::cellForRow(TableView *table, const IndexPath &indexPath)
{
    auto *cell =
        static_cast<CheckMoreTableViewCell *>(table->dequeueReusableCell(CheckMoreTableViewCell::kReuseIdentifier));
    if (!cell)
        cell = new CheckMoreTableViewCell;
    if (indexPath.section >= 0 && indexPath.section < m_rows.size())
        cell->refreshView(m_rows.at(indexPath.section));
    return cell;
}

void CheckMoreViewController::didSelectRow(TableView *table, const IndexPath &indexPath)
{
    table->deselectRow(indexPath);
}
