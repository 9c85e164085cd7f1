/*
 * Builds the multi-order pick list: a panel with a background picture, a title, a close button
 * over its corner, and a table of PickListCell rows. A MoreDataView calls loadPushListData on each
 * pull. setListDic resets the PageState with the first page. Each further page is asked of
 * OwnersRepairHandler with a PageState ticket, and applyPage lets PageState decide whether the
 * rows are appended, then reloads the table and ends the pull. Selecting a row hands a copy of its
 * order to the weak delegate, while the close button removes only this list.
 */
#include "repair/ApnsPickListView.h"

#include "device/Log.h"
#include "device/Resources.h"
#include "repair/OwnersRepairHandler.h"
#include "repair/RepairLook.h"
#include "ui/FrameQuick.h"
#include "ui/MoreDataView.h"
#include "ui/TarnTool.h"
#include "ui/ViewPlacement.h"
#include "ui/VornColorHelper.h"
#include "ui/VornFontHelper.h"
#include "viewkit/ImageView.h"
#include "viewkit/PlainButton.h"

#include <QLabel>
#include <QPointer>

namespace {

// A row of the pick list: three lines of its own, each set or emptied for
// every order so that a reused row never shows another order's text.
class PickListCell : public TableViewCell
{
public:
    static constexpr int kTagTitle = 200;
    static constexpr int kTagSecond = 201;
    static constexpr int kTagThird = 202;

    explicit PickListCell(double screenWidth) : TableViewCell(ApnsPickListView::kReuseIdentifier)
    {
        // Each line starts 15 points in and is 50 points narrower than the width it is given.
        const double w = screenWidth - 50;
        m_title = ViewPlacement::plainLabel(this, VornFontHelper::fontFor32(), VornColorHelper::colorForTitle(),
                                            Qt::AlignLeft | Qt::AlignVCenter);
        m_title->setProperty("tag", kTagTitle);
        FrameQuick::setFrame(m_title, QRectF(15, 10, w, 30));
        m_second = ViewPlacement::plainLabel(this, VornFontHelper::fontFor28(), VornColorHelper::colorForNormal(),
                                             Qt::AlignLeft | Qt::AlignVCenter, 0);
        m_second->setProperty("tag", kTagSecond);
        FrameQuick::setFrame(m_second, QRectF(15, FrameQuick::bottom(m_title), w, 20));
        m_third = ViewPlacement::plainLabel(this, VornFontHelper::fontFor28(), VornColorHelper::colorForNormal(),
                                            Qt::AlignLeft | Qt::AlignVCenter, 0);
        m_third->setProperty("tag", kTagThird);
        FrameQuick::setFrame(m_third, QRectF(15, FrameQuick::bottom(m_second), w, 20));
        setSeparatorInset(0);
    }

    void fill(const OpenOrderModel &order)
    {
        const RepairLook::RowTexts texts = RepairLook::rowTexts(order);
        const double w = FrameQuick::width(m_title);
        m_title->setText(texts.title);
        m_second->setText(texts.second);
        m_third->setText(texts.third);
        m_third->setVisible(texts.residence);
        // The second line gets one row by default. Only when the third line is hidden may it take
        // two: a second text measuring 35 high gets 40.
        double secondHeight = 20;
        if (!texts.residence && TarnTool::heightForString(texts.second, m_second->font(), w) > 20)
            secondHeight = 40;
        // Both frames are rebuilt on every fill, so a reused row whose second line had 40 points
        // goes back to 20, and the third line follows the second.
        FrameQuick::setFrame(m_second, QRectF(15, FrameQuick::bottom(m_title), w, secondHeight));
        FrameQuick::setFrame(m_third, QRectF(15, FrameQuick::bottom(m_second), w, 20));
    }

private:
    QLabel *m_title = nullptr;
    QLabel *m_second = nullptr;
    QLabel *m_third = nullptr;
};

}

ApnsPickListView::ApnsPickListView(const QRectF &frame, QWidget *parent) : QWidget(parent)
{
    // Example: a list frame at y = 100 gives the widget y = 90 and 10 more points of height;
    // listFrame undoes this.
    FrameQuick::setFrame(this, frame.adjusted(0, -kCloseOverhang, 0, 0));
    const double w = frame.width();
    const double panelWidth = w - 20;

    m_moreListView = new QWidget(this);
    // Inside the widget the panel starts kCloseOverhang down, which is the list frame's own top.
    FrameQuick::setFrame(m_moreListView, QRectF(10, kCloseOverhang, panelWidth, kPanelHeight));
    m_backImage = new ImageView(Resources::image(QStringLiteral("MoreList")), m_moreListView);
    FrameQuick::setFrame(m_backImage, QRectF(0, 0, panelWidth, kPanelHeight));

    m_labelTitle = ViewPlacement::plainLabel(m_moreListView, VornFontHelper::fontFor36(), Qt::white, Qt::AlignCenter);
    FrameQuick::setFrame(m_labelTitle, QRectF(panelWidth / 2 - 40, 10, 80, 30));
    m_labelTitle->setText(QStringLiteral("维修单"));

    m_closeButton = new PlainButton(this);
    // The 25-point button reaches 5 points beyond the panel's right edge and starts 10 above its
    // top, at the widget's top edge.
    FrameQuick::setFrame(m_closeButton,
                         QRectF(FrameQuick::right(m_moreListView) - 20, FrameQuick::top(m_moreListView) - 10, 25, 25));
    m_closeButton->setImage(Resources::image(QStringLiteral("Close")));
    connect(m_closeButton, &PlainButton::clicked, this, &ApnsPickListView::btnClick);

    m_tableViewTemp = new TableView(m_moreListView);
    FrameQuick::setFrame(m_tableViewTemp, QRectF(2, 50, w - 25, 264));
    m_tableViewTemp->setAutoFillBackground(false);
    m_tableViewTemp->setRowHeight(kRowHeight);
    m_tableViewTemp->setDataSource(this);
    m_tableViewTemp->setDelegate(this);

    m_moreView = new MoreDataView(this);
    // Every pull ends in loadPushListData, which stops the pull at once or after the page's
    // answer.
    m_moreView->addRefreshView(m_tableViewTemp, [this] { loadPushListData(); });
}

QRectF ApnsPickListView::listFrame() const
{
    return FrameQuick::frame(this).adjusted(0, kCloseOverhang, 0, 0);
}

void ApnsPickListView::setListDic(const QList<OpenOrderModel> &firstPage)
{
    // The first page is recorded as the answer to a refresh ticket of a fresh PageState, so the
    // next loadMore continues after it.
    m_pages = PageState();
    m_pages.succeeded(m_pages.refresh(), int(firstPage.size()));
    m_mutableArray = firstPage;
    m_tableViewTemp->reloadData();
}

void ApnsPickListView::loadPushListData()
{
    // Without a ticket the pull ends without a request: a page is already on its way, or there is
    // no more.
    const std::optional<PageState::Ticket> ticket = m_pages.loadMore();
    if (!ticket) {
        m_moreView->requestEnd();
        return;
    }
    // The answer may come after the list was closed and deleted; the QPointer then drops it.
    QPointer<ApnsPickListView> self(this);
    // The ticket travels with the request, so the answer is matched with the page that was asked
    // for.
    const PageState::Ticket sent = *ticket;
    OwnersRepairHandler::getRepairList(sent.page, [self, sent](const HandlerResult<QList<OpenOrderModel>> &result) {
        if (self)
            self->applyPage(sent, result);
    });
}

void ApnsPickListView::applyPage(const PageState::Ticket &ticket, const HandlerResult<QList<OpenOrderModel>> &result)
{
    if (const auto *rows = std::get_if<QList<OpenOrderModel>>(&result)) {
        // Rows are added only when PageState answers Append; otherwise the answer is dropped, but
        // the table is still reloaded.
        if (m_pages.succeeded(ticket, int(rows->size())) == PageState::Apply::Append)
            m_mutableArray += *rows;
    } else {
        // A page that failed on the way is asked for again by the next pull;
        // a refusal or an empty page ends the list.
        const bool noMore = std::get<HandlerError>(result).domain == HandlerError::noMoreData().domain;
        m_pages.failed(ticket, noMore);
        if (!noMore)
            Log::line(
                QStringLiteral("getRepairList: page %1 failed; asked for again by the next pull").arg(ticket.page));
    }
    // This runs for every answer that reaches applyPage, success or failure, so the pull indicator
    // is always stopped.
    m_tableViewTemp->reloadData();
    m_moreView->requestEnd();
}

void ApnsPickListView::btnClick()
{
    // Unlike the grab card, no delegate is told.
    hide();
    setParent(nullptr);
    deleteLater();
}

int ApnsPickListView::numberOfRows(TableView *, int)
{
    return int(m_mutableArray.size());
}

double ApnsPickListView::heightForRow(TableView *, const IndexPath &)
{
    return kRowHeight;
}

double ApnsPickListView::heightForHeader(TableView *, int)
{
    return 1;
}

TableViewCell *ApnsPickListView::cellForRow(TableView *table, const IndexPath &indexPath)
{
    // The cast holds because this method is the only one that makes cells for this table, and each
    // one it makes is a PickListCell.
    auto *cell = static_cast<PickListCell *>(table->dequeueReusableCell(kReuseIdentifier));
    if (!cell)
        cell = new PickListCell(FrameQuick::width(this));
    // A row outside the list leaves the cell as it was.
    if (indexPath.row >= 0 && indexPath.row < m_mutableArray.size())
        cell->fill(m_mutableArray.at(indexPath.row));
    return cell;
}

void ApnsPickListView::didSelectRow(TableView *table, const IndexPath &indexPath)
{
    // The row is deselected first, so it never stays highlighted; taps on rows outside the list
    // are ignored.
    table->deselectRow(indexPath);
    if (indexPath.row < 0 || indexPath.row >= m_mutableArray.size())
        return;
    // A copy: the delegate removes this list.
    const OpenOrderModel order = m_mutableArray.at(indexPath.row);
    if (ApnsPickListViewDelegate *delegate = m_delegate.get())
        delegate->chooseWhichList(order);
}
