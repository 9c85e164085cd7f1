#pragma once

#include "core/PageState.h"
#include "core/RequestHandler.h"
#include "repair/OpenOrderModel.h"
#include "viewkit/TableView.h"
#include "viewkit/WeakDelegate.h"

#include <QList>
#include <QWidget>

class ImageView;
class MoreDataView;
class PlainButton;
class QLabel;

class ApnsPickListViewDelegate
{
public:
    virtual ~ApnsPickListViewDelegate() = default;
    // The worker tapped a row; its order is passed.
    virtual void chooseWhichList(const OpenOrderModel &order) { Q_UNUSED(order); }
};

// The pick list: several open orders in a table titled "维修单", further pages
// pulled up from the server. The repair home hands it the first page.
class ApnsPickListView : public QWidget, public TableViewDataSource, public TableViewDelegate
{
    Q_OBJECT
public:
    static constexpr double kPanelHeight = 324;
    static constexpr double kRowHeight = 88;
    // The close button stands 10 points above the list's top edge; the view
    // reaches that high so that the button is drawn and taken whole.
    static constexpr double kCloseOverhang = 10;
    static inline const QString kReuseIdentifier = QStringLiteral("TableSampleIdentifier");

    // `frame` is the list's own frame; the widget also covers kCloseOverhang above it.
    explicit ApnsPickListView(const QRectF &frame, QWidget *parent = nullptr);

    void setDelegate(ApnsPickListViewDelegate *delegate) { m_delegate.set(delegate); }
    ApnsPickListViewDelegate *delegate() const { return m_delegate.get(); }

    // The first page, as the repair home received it (page 0).
    void setListDic(const QList<OpenOrderModel> &firstPage);
    // The next page, unless one is on its way or the server said there is no more.
    void loadPushListData();
    // The close button: only the list leaves the screen.
    void btnClick();

    // The list's frame as its owner gave it, without the overhang.
    QRectF listFrame() const;
    const QList<OpenOrderModel> &mutableArray() const { return m_mutableArray; }
    const PageState &pageState() const { return m_pages; }
    QWidget *moreListView() const { return m_moreListView; }
    ImageView *backImage() const { return m_backImage; }
    QLabel *labelTitle() const { return m_labelTitle; }
    TableView *tableViewTemp() const { return m_tableViewTemp; }
    MoreDataView *moreView() const { return m_moreView; }
    PlainButton *closeButton() const { return m_closeButton; }

    // TableViewDataSource / TableViewDelegate
    int numberOfRows(TableView *table, int section) override;
    double heightForRow(TableView *table, const IndexPath &indexPath) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override;
    double heightForHeader(TableView *table, int section) override;
    void didSelectRow(TableView *table, const IndexPath &indexPath) override;

private:
    void applyPage(const PageState::Ticket &ticket, const HandlerResult<QList<OpenOrderModel>> &result);

    WeakDelegate<ApnsPickListViewDelegate> m_delegate;
    QList<OpenOrderModel> m_mutableArray;
    PageState m_pages;
    QWidget *m_moreListView = nullptr;
    ImageView *m_backImage = nullptr;
    QLabel *m_labelTitle = nullptr;
    TableView *m_tableViewTemp = nullptr;
    MoreDataView *m_moreView = nullptr;
    PlainButton *m_closeButton = nullptr;
};
