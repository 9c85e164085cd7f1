#pragma once

#include "core/PageState.h"
#include "core/RequestHandler.h"
#include "desk/VornOnjobPersonnelHandler.h"
#include "desk/VornOnjobPersonnelModel.h"
#include "viewkit/MapView.h"
#include "viewkit/TableView.h"
#include "viewkit/ViewController.h"

#include <QList>

class MapTileSource;
class MoreDataView;
class NavBarView;
class PlainButton;
class SearchBar;
class TarnRefreshView;

// "在岗人员": the estate's staff on a map, each with a card (photo, name,
// call button) over his position, and as a searchable list; the top bar's
// right button switches between them. Pull down for page 0 again, pull up for
// the next page; each answer replaces the list and the markers. A call goes
// through the dialer after the person confirms it.
class VornOnjobPersonnelViewController : public ViewController,
                                         public TableViewDataSource,
                                         public TableViewDelegate,
                                         public MapViewDelegate
{
    Q_OBJECT
public:
    enum Tag { kTagBack = 0, kTagSwitch = 1 };
    static inline const QString kCalloutView = QStringLiteral("CalloutView");
    static inline const QString kCustomAnnotation = QStringLiteral("CustomAnnotation");

    explicit VornOnjobPersonnelViewController(QWidget *parent = nullptr);
    ~VornOnjobPersonnelViewController() override;

    // Before the view loads: the map's tiles come from here instead of the app's source.
    void setTileSourceForTesting(MapTileSource *tiles) { m_tiles = tiles; }

    const QList<VornOnjobPersonnelModel> &listArray() const { return m_listArray; }
    const QList<VornOnjobPersonnelModel> &listShowArray() const { return m_listShowArray; }
    const QList<VornOnjobPersonnelModel> &mapShowArray() const { return m_mapShowArray; }
    // The last page asked for.
    int intPage() const { return m_pages.lastPage(); }
    // A load is on its way.
    bool isLoading() const { return m_pages.isLoading(); }
    bool showNoDataView() const { return m_showNoDataView; }
    bool isShowingList() const;
    NavBarView *navBar() const { return m_navBar; }
    TableView *tableView() const { return m_tableView; }
    SearchBar *searchBar() const { return m_searchBar; }
    TarnRefreshView *refreshView() const { return m_refreshView; }
    MoreDataView *moreView() const { return m_moreView; }
    MapView *mapView() const { return m_mapView; }

    void btnClick(PlainButton *sender);
    void ClickForCall(PlainButton *sender);
    void callClick(PlainButton *sender);
    void loadDataForOnjobPersonnelList(const PageState::Ticket &ticket);
    void setAnnotionsWithList(const QList<VornOnjobPersonnelModel> &list);
    void searchString(const QString &text);

    // Search bar
    void searchBarTextDidBeginEditing();
    void searchBarTextDidChange(const QString &text);
    void searchBarSearchButtonClicked();
    void searchBarCancelButtonClicked();
    void searchBarTextDidEndEditing();

    // TableViewDataSource / TableViewDelegate
    int numberOfSections(TableView *table) override;
    int numberOfRows(TableView *table, int section) override;
    double heightForRow(TableView *table, const IndexPath &indexPath) override;
    double heightForHeader(TableView *table, int section) override;
    double heightForFooter(TableView *table, int section) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override;
    void didSelectRow(TableView *table, const IndexPath &indexPath) override;

    // MapViewDelegate
    MapAnnotationView *viewForAnnotation(MapView *map, MapAnnotation *annotation) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void applyAnswer(const PageState::Ticket &ticket, const HandlerResult<QList<VornOnjobPersonnelModel>> &result);
    void showList(const QList<VornOnjobPersonnelModel> &entries);
    void setNoDataView(const QString &title);
    void hideNoDataView();
    void callEntry(const VornOnjobPersonnelModel &entry);

    QList<VornOnjobPersonnelModel> m_listArray;
    QList<VornOnjobPersonnelModel> m_listShowArray;
    QList<VornOnjobPersonnelModel> m_mapShowArray;
    PageState m_pages = PageState::replacingEach();
    bool m_showNoDataView = false;
    MapTileSource *m_tiles = nullptr;
    NavBarView *m_navBar = nullptr;
    TableView *m_tableView = nullptr;
    SearchBar *m_searchBar = nullptr;
    TarnRefreshView *m_refreshView = nullptr;
    MoreDataView *m_moreView = nullptr;
    MapView *m_mapView = nullptr;
};
