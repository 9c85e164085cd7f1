/*
 * Shows the staff as a map of markers and as a searchable list, switched by the top bar's right
 * button, and fills both from paged requests. A pull-down or pull-up takes a ticket from m_pages,
 * and loadDataForOnjobPersonnelList sends it. applyAnswer drops answers m_pages no longer awaits;
 * the others replace m_listArray, the shown list m_listShowArray and, through
 * setAnnotionsWithList, m_mapShowArray and the markers. Search only filters m_listArray into
 * m_listShowArray. Call buttons carry an index into the list or map array that filled them, and
 * every call ends in callEntry.
 */
#include "desk/VornOnjobPersonnelViewController.h"

#include "core/LoginRecord.h"
#include "core/Verification.h"
#include "desk/OnjobPersonnelLook.h"
#include "desk/VornMapAnnotation.h"
#include "desk/VornMapAnnotationView.h"
#include "desk/VornMapAnnotationViewCell.h"
#include "desk/VornMapPoinAnnotation.h"
#include "desk/VornOnjobPersonnelTableViewCell.h"
#include "device/AlertService.h"
#include "device/Dialer.h"
#include "device/Log.h"
#include "device/Resources.h"
#include "ui/FilledView.h"
#include "ui/FrameQuick.h"
#include "ui/MoreDataView.h"
#include "ui/NavBarView.h"
#include "ui/ScreenRequest.h"
#include "ui/TarnRefreshView.h"
#include "ui/TarnShowView.h"
#include "ui/VornColorHelper.h"
#include "ui/VornNotDataView.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/ImageView.h"
#include "viewkit/NavigationController.h"
#include "viewkit/PlainButton.h"
#include "viewkit/SearchBar.h"

#include <QLabel>
#include <QLineEdit>
#include <QUrl>

namespace OL = OnjobPersonnelLook;

VornOnjobPersonnelViewController::VornOnjobPersonnelViewController(QWidget *parent) : ViewController(parent) {}

VornOnjobPersonnelViewController::~VornOnjobPersonnelViewController()
{
    // The map may outlive this controller, so it must not call back into it once it is gone.
    if (m_mapView)
        m_mapView->setDelegate(nullptr);
}

void VornOnjobPersonnelViewController::viewDidLoad()
{
    const double w = DisplaySize::width();
    const double h = DisplaySize::height();
    setBackgroundColor(VornColorHelper::colorForViewControllerBackground());

    // The bar's back button only gets its tag here; only the right button is connected.
    m_navBar = NavBarView::addTo(this, QStringLiteral("在岗人员"));
    m_navBar->btnLeft()->setTag(kTagBack);
    m_navBar->btnRight()->setTag(kTagSwitch);
    m_navBar->btnRight()->setImage(Resources::image(QStringLiteral("VornChangeToList")));
    connect(m_navBar->btnRight(), &PlainButton::clicked, this, [this] { btnClick(m_navBar->btnRight()); });

    m_tableView = new TableView(this);
    // Hidden at first: the map is shown until the switch button is pressed.
    FrameQuick::setFrame(m_tableView, QRectF(0, FrameQuick::bottom(m_navBar), w, h - 64));
    m_tableView->setTag(TarnRefreshView::kListTag);
    m_tableView->setSeparatorsVisible(false);
    FilledView::fill(m_tableView, VornColorHelper::colorForViewControllerBackground());
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);

    m_searchBar = new SearchBar;
    m_searchBar->resize(int(w), int(OL::kSearchBarHeight));
    m_searchBar->setPlaceholder(QStringLiteral("搜索"));
    connect(m_searchBar, &SearchBar::textDidBeginEditing, this, [this] { searchBarTextDidBeginEditing(); });
    connect(m_searchBar, &SearchBar::textDidChange, this, [this](const QString &t) { searchBarTextDidChange(t); });
    connect(m_searchBar, &SearchBar::searchButtonClicked, this, [this] { searchBarSearchButtonClicked(); });
    connect(m_searchBar, &SearchBar::cancelButtonClicked, this, [this] { searchBarCancelButtonClicked(); });
    connect(m_searchBar, &SearchBar::textDidEndEditing, this, [this] { searchBarTextDidEndEditing(); });
    m_tableView->setTableHeaderView(m_searchBar);
    m_tableView->reloadData();
    m_tableView->hide();

    m_refreshView = new TarnRefreshView;
    // Every pull-down asks m_pages for a fresh ticket, and loadDataRefresh below starts the first
    // load at once.
    m_refreshView->addWithScrollView(m_tableView, [this] { loadDataForOnjobPersonnelList(m_pages.refresh()); });
    m_refreshView->loadDataRefresh();

    m_moreView = new MoreDataView(this);
    m_moreView->addRefreshView(m_tableView, [this] {
        // One load at a time: a pull-up while one is on its way waits for nothing.
        if (const auto ticket = m_pages.loadMore())
            loadDataForOnjobPersonnelList(*ticket);
        else
            m_moreView->requestEnd();
    });

    // m_tiles is null unless setTileSourceForTesting was called before the view loaded.
    m_mapView = new MapView(this, m_tiles);
    FrameQuick::setFrame(m_mapView, QRectF(0, 64, w, h - 64));
    m_mapView->setDelegate(this);
    m_mapView->setZoomLevel(OL::kMapZoom);
    // The same value as minimum and maximum keeps the map at one zoom level; only the region
    // moves.
    m_mapView->setMaxZoomLevel(OL::kMapZoom);
    m_mapView->raise();
    m_mapView->show();
    // Raised after the map so the bar stays on top of it.
    m_navBar->raise();
}

void VornOnjobPersonnelViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    m_mapView->viewWillAppear();
    // The delegate is set only while the page is on screen and cleared in viewWillDisappear, so
    // the map asks for annotation views only then.
    m_mapView->setDelegate(this);
}

void VornOnjobPersonnelViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    m_mapView->viewWillDisappear();
    m_mapView->setDelegate(nullptr);
}

bool VornOnjobPersonnelViewController::isShowingList() const
{
    // The right button's selected state is the single record of which view is shown: selected
    // means the list.
    return m_navBar && m_navBar->btnRight()->isSelected();
}

void VornOnjobPersonnelViewController::btnClick(PlainButton *sender)
{
    if (!sender || sender->tag() != kTagSwitch)
        return;
    if (!sender->isSelected()) {
        // Going to the list: the overlay reflects what the list shows now, empty or not.
        if (m_listShowArray.isEmpty())
            setNoDataView(OL::kEmptyList);
        else
            hideNoDataView();
        sender->setSelected(true);
        sender->setImage(Resources::image(QStringLiteral("VornChangeToMap")));
        m_mapView->hide();
        m_tableView->show();
    } else {
        // Going back to the map closes the keyboard and removes any overlay, which belongs to the
        // list only.
        m_searchBar->endEditing();
        hideNoDataView();
        sender->setSelected(false);
        sender->setImage(Resources::image(QStringLiteral("VornChangeToList")));
        m_mapView->show();
        m_tableView->hide();
    }
}

void VornOnjobPersonnelViewController::loadDataForOnjobPersonnelList(const PageState::Ticket &ticket)
{
    using Staff = QList<VornOnjobPersonnelModel>;
    ScreenRequest::handle<Staff>(
        this,
        [page = ticket.page](HandlerCallback<Staff> done) {
            VornOnjobPersonnelHandler::getUserList(page, std::move(done));
        },
        [this, ticket](const HandlerResult<Staff> &result) {
            // The answer is applied through the refresh view's whenOpen, not at once.
            m_refreshView->whenOpen([this, ticket, result] { applyAnswer(ticket, result); });
        },
        false);
}

void VornOnjobPersonnelViewController::applyAnswer(const PageState::Ticket &ticket,
                                                   const HandlerResult<QList<VornOnjobPersonnelModel>> &result)
{
    // A pull-down outdates whatever was on its way.
    if (!m_pages.awaits(ticket))
        return;
    // The result holds either the member list or a HandlerError.
    if (const auto *staff = std::get_if<QList<VornOnjobPersonnelModel>>(&result)) {
        // An answer replaces the list rather than appending to it, whatever page it was for.
        m_pages.succeeded(ticket, int(staff->size()));
        m_listArray = *staff;
        m_listShowArray = m_listArray;
        m_tableView->reloadData();
        // An overlay put up while the list was empty would stand over these rows.
        if (m_showNoDataView && !m_listShowArray.isEmpty())
            hideNoDataView();
        // The markers are rebuilt from the full list, not from the search-filtered one.
        setAnnotionsWithList(m_listArray);
    } else {
        m_pages.failed(ticket, false);
        const HandlerError &error = std::get<HandlerError>(result);
        // Errors are told apart by both code and domain: a failed request and a lack of more data
        // get fixed texts, any other shows its domain text.
        const bool failed =
            error.code == HandlerError::requestFailed().code && error.domain == HandlerError::requestFailed().domain;
        const bool noMore =
            error.code == HandlerError::noMoreData().code && error.domain == HandlerError::noMoreData().domain;
        if (failed) {
            AlertService::instance().showMessage(QStringLiteral("获取数据失败"));
        } else if (noMore) {
            if (NavigationController *nav = navigationController())
                TarnShowView::showView(nav, QStringLiteral("没有更多数据了"));
        } else {
            AlertService::instance().showMessage(error.domain);
        }
    }
    // Both indicators stop for every answer, good or bad; a stale one returns earlier and leaves
    // them running.
    m_refreshView->endRefresh();
    m_moreView->requestEnd();
}

void VornOnjobPersonnelViewController::setAnnotionsWithList(const QList<VornOnjobPersonnelModel> &list)
{
    // Old markers go first, so each answer leaves exactly the markers of the new list.
    m_mapView->removeAnnotations(m_mapView->annotations());
    m_mapShowArray.clear();
    // m_mapShowArray holds only the members placementOrder picks, in its order, so marker tags
    // index it, not m_listArray.
    for (int index : OL::placementOrder(list, LoginRecord::manageId()))
        m_mapShowArray.append(list.at(index));
    QList<MapAnnotation *> markers;
    // Two annotations per member: a card and a location pin at the same coordinate.
    markers.reserve(m_mapShowArray.size() * 2);
    // Each member placed would centre the map on itself and the last one
    // wins: the map is moved once, to where the last placed one leaves it.
    std::optional<MapRegion> lastRegion;
    for (int i = 0; i < m_mapShowArray.size(); ++i) {
        const VornOnjobPersonnelModel &entry = m_mapShowArray.at(i);
        const MapCoordinate c = *OL::position(entry);
        if (const auto region = MapGeometry::regionWithDistance(c, OL::kRegionMetres, OL::kRegionMetres))
            lastRegion = *region;
        auto *marker = new VornMapAnnotation(c.latitude, c.longitude);
        marker->nameString = entry.name;
        marker->pulString = entry.picurl;
        marker->phoneString = entry.phone;
        // The tag is the member's index in m_mapShowArray; viewForAnnotation puts it on the card's
        // call button, where callClick reads it. With three placed members the tags are 0, 1 and
        // 2, there are six annotations, and the map settles on the region around member 2.
        marker->tag = quint64(i);
        markers.append(marker);
        markers.append(new VornMapPoinAnnotation(c.latitude, c.longitude));
    }
    // No region is set when no member gives one, and the map stays where it was.
    if (lastRegion)
        m_mapView->setRegion(m_mapView->regionThatFits(*lastRegion), true);
    m_mapView->addAnnotations(markers);
}

MapAnnotationView *VornOnjobPersonnelViewController::viewForAnnotation(MapView *map, MapAnnotation *annotation)
{
    // Cards and pins use separate reuse identifiers so a reused view always has the right kind of
    // content.
    if (auto *staff = dynamic_cast<VornMapAnnotation *>(annotation)) {
        auto *view = static_cast<VornMapAnnotationView *>(map->dequeueReusableAnnotationView(kCalloutView));
        VornMapAnnotationViewCell *card = nullptr;
        if (view) {
            view->setAnnotation(annotation);
            // A reused card view already has its cell and call connection; only its content is
            // refreshed below.
            card = view->contentView()->findChild<VornMapAnnotationViewCell *>();
        } else {
            // Made on the map, which takes it anyway: a view made on its own is a
            // window for a moment, and keeps a window's extras.
            view = new VornMapAnnotationView(annotation, kCalloutView, map);
            card = new VornMapAnnotationViewCell(view->contentView());
            card->imageView()->setCornerRadius(20, 0.5, VornColorHelper::colorForNormal());
            PlainButton *call = card->callBtn();
            // The connection is made once per new view; the button's tag is renewed on every use.
            connect(call, &PlainButton::clicked, this, [this, call] { callClick(call); });
        }
        card->nameLabel()->setText(staff->nameString);
        // An empty picture path gives an empty URL, so only the default photo shows.
        card->setPhotoUrl(staff->pulString.isEmpty() ? QUrl() : QUrl(pictureURL(staff->pulString)),
                          Resources::image(QStringLiteral("Default_Square_photo"), QSizeF(card->imageView()->size())));
        card->callBtn()->setTag(int(staff->tag));
        return view;
    }
    if (dynamic_cast<VornMapPoinAnnotation *>(annotation)) {
        MapAnnotationView *view = map->dequeueReusableAnnotationView(kCustomAnnotation);
        if (view) {
            view->setAnnotation(annotation);
        } else {
            view = new MapAnnotationView(annotation, kCustomAnnotation, map);
            // Pins have no callout: the card is its own annotation.
            view->setCanShowCallout(false);
            view->setImage(Resources::image(QStringLiteral("VornOnJob_Location")));
        }
        return view;
    }
    return nullptr;
}

void VornOnjobPersonnelViewController::searchBarTextDidBeginEditing()
{
    m_searchBar->setShowsCancelButton(true);
    // The list goes blank while typing starts, until the text changes or a search runs.
    m_listShowArray.clear();
    m_tableView->reloadData();
    hideNoDataView();
}

void VornOnjobPersonnelViewController::searchBarTextDidChange(const QString &text)
{
    // Every keystroke filters the list again, with no wait.
    Log::line(text);
    searchString(text);
}

void VornOnjobPersonnelViewController::searchBarSearchButtonClicked()
{
    m_searchBar->endEditing();
    searchString(m_searchBar->text());
}

void VornOnjobPersonnelViewController::searchBarCancelButtonClicked()
{
    m_searchBar->endEditing();
    m_searchBar->setText(QString());
    // Cancel restores the full list, with the empty-list overlay when there is nothing.
    m_listShowArray = m_listArray;
    m_tableView->reloadData();
    if (m_listShowArray.isEmpty())
        setNoDataView(OL::kEmptyList);
    else
        hideNoDataView();
}

void VornOnjobPersonnelViewController::searchBarTextDidEndEditing()
{
    m_searchBar->setShowsCancelButton(false);
}

void VornOnjobPersonnelViewController::searchString(const QString &text)
{
    // The filter always starts from m_listArray, so a shorter query widens the result again.
    m_listShowArray = OL::search(m_listArray, text);
    m_tableView->reloadData();
    if (m_listShowArray.isEmpty())
        setNoDataView(OL::kNoMatch);
    else
        hideNoDataView();
}

void VornOnjobPersonnelViewController::setNoDataView(const QString &title)
{
    // Any overlay already shown goes first, so there is never more than one.
    hideNoDataView();
    const QRectF list = FrameQuick::frame(m_tableView);
    // The overlay takes the table's width and height but a fixed top, below the bar and search
    // field.
    VornNotDataView::showView(this, QRectF(list.x(), 105, list.width(), list.height()), title, QString(), QString(),
                              false, [](PlainButton *) {});
    m_showNoDataView = true;
}

void VornOnjobPersonnelViewController::hideNoDataView()
{
    VornNotDataView::hideView(this);
    m_showNoDataView = false;
}

void VornOnjobPersonnelViewController::ClickForCall(PlainButton *sender)
{
    if (!sender)
        return;
    // The tag is read as an index into the list shown; a tag outside it does nothing.
    const int index = sender->tag();
    if (index >= 0 && index < m_listShowArray.size())
        callEntry(m_listShowArray.at(index));
}

void VornOnjobPersonnelViewController::callClick(PlainButton *sender)
{
    if (!sender)
        return;
    const int index = sender->tag();
    // Card buttons index m_mapShowArray, the array the markers were made from, not the shown list.
    if (index < 0 || index >= m_mapShowArray.size())
        return;
    const VornOnjobPersonnelModel &entry = m_mapShowArray.at(index);
    Log::line(QStringLiteral("电话号码：  %1").arg(entry.phone));
    callEntry(entry);
}

void VornOnjobPersonnelViewController::callEntry(const VornOnjobPersonnelModel &entry)
{
    // The dialer asks the person first; a refused number is told, as on the visitor page.
    Dialer::callOrSayRefused(entry.phone);
}

int VornOnjobPersonnelViewController::numberOfSections(TableView *)
{
    // Each member is a section of one row, so section heights give the gaps between cards and
    // indexPath.section is the member's index.
    return int(m_listShowArray.size());
}

int VornOnjobPersonnelViewController::numberOfRows(TableView *, int)
{
    return 1;
}

double VornOnjobPersonnelViewController::heightForRow(TableView *, const IndexPath &)
{
    return OL::kRowHeight;
}

double VornOnjobPersonnelViewController::heightForHeader(TableView *, int)
{
    return OL::kSectionHeader;
}

double VornOnjobPersonnelViewController::heightForFooter(TableView *, int)
{
    return OL::kSectionFooter;
}

TableViewCell *VornOnjobPersonnelViewController::cellForRow(TableView *table, const IndexPath &indexPath)
{
    auto *cell = static_cast<VornOnjobPersonnelTableViewCell *>(
        table->dequeueReusableCell(VornOnjobPersonnelTableViewCell::kReuseIdentifier));
    if (!cell) {
        cell = new VornOnjobPersonnelTableViewCell(DisplaySize::width());
        PlainButton *call = cell->callButton();
        // Connected once, when the cell is made; reused cells keep the connection.
        connect(call, &PlainButton::clicked, this, [this, call] { ClickForCall(call); });
    }
    // A section outside the shown list leaves the cell as it was.
    if (indexPath.section >= 0 && indexPath.section < m_listShowArray.size())
        cell->refresh(m_listShowArray.at(indexPath.section), indexPath.section);
    return cell;
}

void VornOnjobPersonnelViewController::didSelectRow(TableView *table, const IndexPath &indexPath)
{
    // Tapping a row calls the member too, like the row's call button.
    table->deselectRow(indexPath);
    if (indexPath.section >= 0 && indexPath.section < m_listShowArray.size())
        callEntry(m_listShowArray.at(indexPath.section));
}
