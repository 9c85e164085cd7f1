/*
 * Runs the owners' directory screen. It loads the directory through a request and feeds the table
 * one section per building. Three copies are kept: m_dicDataBase is the directory that searches
 * run over, taken from a load started by refreshViewDidCallBack. m_dicDataSearchCancel is the
 * latest load, which cancel restores. m_dicData is what the table shows now, and building()
 * bounds-checks every lookup into it. Only the section in m_intSectionSelect reports rows. Every
 * directory that is replaced goes through letGo.
 */
#include "desk/ContactsViewController.h"

#include "core/RequestHandler.h"
#include "core/ZepHttpRequest.h"
#include "desk/ContactsSearchBar.h"
#include "desk/ContactsTableViewCell.h"
#include "device/AlertService.h"
#include "device/Dialer.h"
#include "ui/DesignScale.h"
#include "ui/FilledView.h"
#include "ui/FrameQuick.h"
#include "ui/NavBarView.h"
#include "ui/ScreenRequest.h"
#include "ui/ViewPlacement.h"
#include "ui/VornColorHelper.h"
#include "ui/VornFontHelper.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/PlainButton.h"

#include <QLabel>
#include <QThreadPool>

#include <cmath>
#include <utility>

namespace {
const QColor kSystemGrey(142, 142, 147);
}

ContactsViewController::ContactsViewController(QWidget *parent) : ViewController(parent) {}

ContactsViewController::~ContactsViewController()
{
    // All three copies go through letGo, so a large directory is not freed on the UI thread.
    letGo(std::move(m_dicData));
    letGo(std::move(m_dicDataBase));
    letGo(std::move(m_dicDataSearchCancel));
}

void ContactsViewController::viewDidLoad()
{
    const double w = DisplaySize::width();
    const double h = DisplaySize::height();
    const double s = designScale();
    setBackgroundColor(QColor(248, 248, 248));
    m_isFirst = true;
    m_intSectionSelect = -1;

    m_navBar = NavBarView::addTo(this, QStringLiteral("业主通讯录"));

    m_tableView = new TableView(this);
    // The table starts one unit below the navigation bar.
    FrameQuick::setFrame(m_tableView, QRectF(0, FrameQuick::bottom(m_navBar) + 1, w, h - 66));
    m_tableView->setRowHeight(80 * s);
    m_tableView->setSeparatorsVisible(false);
    m_tableView->setAllowsSelection(false);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);

    m_searchBar = new ContactsSearchBar;
    m_searchBar->resize(int(w), int(ContactsSearchBar::kHeight));
    m_searchBar->setPlaceholder(QStringLiteral("请输入楼栋，房号，或手机号"));
    connect(m_searchBar, &ContactsSearchBar::searchButtonClicked, this,
            &ContactsViewController::searchBarSearchButtonClicked);
    connect(m_searchBar, &ContactsSearchBar::cancelButtonClicked, this,
            &ContactsViewController::searchBarCancelButtonClicked);
    connect(m_searchBar, &ContactsSearchBar::textDidBeginEditing, this,
            [this] { m_searchBar->setShowsCancelButton(true); });
    connect(m_searchBar, &ContactsSearchBar::textDidEndEditing, this,
            [this] { m_searchBar->setShowsCancelButton(false); });
    // As the header view, the search bar scrolls with the list; apply later scrolls it just out of
    // view.
    m_tableView->setTableHeaderView(m_searchBar);

    m_refreshView = new RefreshView;
    m_refreshView->setupWithOwner(m_tableView, this);

    // The table is empty until the first answer comes.
    m_tableView->reloadData();
    // The first load takes the pull-down path, so m_isFirst is set and the base copy is filled
    // from it.
    refreshViewDidCallBack();
}

void ContactsViewController::refreshViewDidCallBack()
{
    m_isFirst = true;
    loadData();
}

void ContactsViewController::loadData()
{
    m_refreshView->startLoading();
    const ZepHttpRequest request = ContactsLook::request();
    // Counts down in the result handler, whether the load succeeded or failed.
    ++m_inFlight;
    // The answer becomes the directory where it is parsed: off the UI thread
    // for a large one, whose document is freed there too.
    ScreenRequest::handle<ContactsDirectoryModel>(
        this,
        [request](HandlerCallback<ContactsDirectoryModel> done) {
            RequestHandler::send<ContactsDirectoryModel>(
                request, [](const QJsonObject &answer) { return ContactsLook::read(answer); }, std::move(done));
        },
        [this](const HandlerResult<ContactsDirectoryModel> &result) {
            --m_inFlight;
            m_refreshView->stopLoading();
            // A failed load changes none of the copies; only the loading indicator stops.
            if (const auto *directory = std::get_if<ContactsDirectoryModel>(&result))
                apply(*directory);
        },
        false); // the header shows the load
}

void ContactsViewController::apply(const ContactsDirectoryModel &directory)
{
    // Only a load started by refreshViewDidCallBack replaces the base that searches run over.
    if (m_isFirst) {
        m_isFirst = false;
        // std::exchange returns the old directory, which letGo then frees on the pool.
        letGo(std::exchange(m_dicDataBase, directory));
    }
    letGo(std::exchange(m_dicData, directory));
    // Every load also becomes what cancel returns to.
    letGo(std::exchange(m_dicDataSearchCancel, directory));
    reloadList();
    // The search bar just out of view, the first building at the top.
    m_tableView->setContentOffset(QPointF(0, ContactsSearchBar::kHeight));
}

void ContactsViewController::reloadList()
{
    const QString note = m_dicData ? ContactsLook::leftOutText(*m_dicData) : QString();
    // True only when a note is needed but no label exists, or a label exists but no note is
    // needed. Otherwise the footer stays as it is and only its text changes.
    if (note.isEmpty() != !m_leftOutNote) {
        if (note.isEmpty()) {
            m_tableView->setTableFooterView(nullptr);
            m_leftOutNote = nullptr;
        } else {
            const double s = designScale();
            m_leftOutNote =
                ViewPlacement::plainLabel(nullptr, VornFontHelper::fontFor24(), kSystemGrey, Qt::AlignCenter);
            // The label is the screen width and 35 scaled high, rounded to whole pixels.
            m_leftOutNote->resize(int(DisplaySize::width()), int(std::lround(35 * s)));
            m_tableView->setTableFooterView(m_leftOutNote);
        }
    }
    if (m_leftOutNote)
        m_leftOutNote->setText(note);
    m_tableView->reloadData();
}

void ContactsViewController::letGo(std::optional<ContactsDirectoryModel> directory)
{
    // Freeing 100,000 owners takes the UI thread tens of milliseconds: the
    // pool drops what may be the last reference.
    if (directory && !directory->volist.isEmpty())
        QThreadPool::globalInstance()->start([kept = std::move(*directory)]() mutable { kept = {}; });
}

void ContactsViewController::searchBarSearchButtonClicked()
{
    m_searchBar->endEditing();
    // Before the first answer there is nothing to search, so the tap only closes the keyboard.
    if (!m_dicDataBase)
        return;
    // Each search starts from the base directory, not from the last result, so searches never
    // narrow each other.
    ContactsDirectoryModel result = ContactsLook::search(*m_dicDataBase, m_searchBar->text());
    if (!result.volist.isEmpty()) {
        letGo(std::exchange(m_dicData, std::move(result)));
        reloadList();
        return;
    }
    // No match empties the list (zero sections), and the alert text is built from the base.
    letGo(std::exchange(m_dicData, std::nullopt));
    AlertService::instance().showMessage(ContactsLook::noMatchText(*m_dicDataBase));
    reloadList();
}

void ContactsViewController::searchBarCancelButtonClicked()
{
    m_searchBar->endEditing();
    m_searchBar->setText(QString());
    // m_dicDataSearchCancel keeps its value, so a later cancel restores the same directory.
    letGo(std::exchange(m_dicData, m_dicDataSearchCancel));
    reloadList();
}

void ContactsViewController::btnClick02(int section)
{
    // Reloading makes only the chosen section report rows.
    m_intSectionSelect = ContactsLook::toggledSection(m_intSectionSelect, section);
    m_tableView->reloadData();
}

void ContactsViewController::btnClick03(PlainButton *sender)
{
    const IndexPath at = ContactsTableViewCell::indexPathOf(sender);
    const ContactsBuildingModel *b = building(at.section);
    // A title that did not parse gives -1 and fails here, so nobody is called.
    if (!b || at.row < 0 || at.row >= b->list.size())
        return;
    const QString number = b->list.at(at.row).userid;
    const QString refusal = ContactsLook::callRefusal(number);
    // A number that is refused shows its alert and is never dialed.
    if (!refusal.isEmpty()) {
        AlertService::instance().showMessage(refusal);
        return;
    }
    Dialer::call(number);
}

const ContactsBuildingModel *ContactsViewController::building(int section) const
{
    // Null when nothing is loaded or the section is out of range; every data-source method relies
    // on this.
    if (!m_dicData || section < 0 || section >= m_dicData->volist.size())
        return nullptr;
    return &m_dicData->volist.at(section);
}

int ContactsViewController::numberOfSections(TableView *)
{
    return m_dicData ? int(m_dicData->volist.size()) : 0;
}

int ContactsViewController::numberOfRows(TableView *, int section)
{
    const ContactsBuildingModel *b = building(section);
    // A closed building still shows its header but reports zero rows.
    if (!b || section != m_intSectionSelect)
        return 0;
    return int(b->list.size());
}

double ContactsViewController::heightForHeader(TableView *, int)
{
    // Matches the 35-scaled height of the view built in viewForHeader.
    return 35 * designScale();
}

QWidget *ContactsViewController::viewForHeader(TableView *, int section)
{
    const ContactsBuildingModel *b = building(section);
    if (!b)
        return nullptr;
    const double w = DisplaySize::width();
    const double s = designScale();
    // A new header widget is built on each call; headers are not reused.
    auto *header = new FilledView(Qt::white);
    header->resize(int(w), int(std::lround(35 * s)));

    QLabel *name =
        ViewPlacement::plainLabel(header, VornFontHelper::fontFor32(), kSystemGrey, Qt::AlignLeft | Qt::AlignVCenter);
    FrameQuick::setFrame(name, QRectF(10 * s, 0, 100 * s, 35 * s));
    name->setText(b->headerTitle());
    QLabel *count =
        ViewPlacement::plainLabel(header, VornFontHelper::fontFor28(), kSystemGrey, Qt::AlignRight | Qt::AlignVCenter);
    FrameQuick::setFrame(count, QRectF(w - 160 * s, 0, 150 * s, 35 * s));
    count->setText(ContactsLook::countText(*b));
    // A 0.5-high line at 34.5 scaled forms the header's bottom edge.
    FilledView::add(header, QRectF(10 * s, 34.5 * s, w - 10 * s, 0.5), VornColorHelper::colorForLine());

    auto *button = new PlainButton(header);
    // The button covers the whole header, so a tap anywhere on it toggles the section it captured.
    FrameQuick::setFrame(button, QRectF(0, 0, w, 35 * s));
    button->setTag(section);
    connect(button, &PlainButton::clicked, this, [this, section] { btnClick02(section); });
    return header;
}

TableViewCell *ContactsViewController::cellForRow(TableView *table, const IndexPath &indexPath)
{
    auto *cell =
        static_cast<ContactsTableViewCell *>(table->dequeueReusableCell(ContactsTableViewCell::kReuseIdentifier));
    // The connect is made only when a cell is created. The handler reads the button's title at tap
    // time, so a reused cell calls the row it shows now.
    if (!cell) {
        cell = new ContactsTableViewCell;
        PlainButton *call = cell->callButton();
        connect(call, &PlainButton::clicked, this, [this, call] { btnClick03(call); });
    }
    const ContactsBuildingModel *b = building(indexPath.section);
    // An index out of range leaves the cell as it was last filled.
    if (b && indexPath.row >= 0 && indexPath.row < b->list.size())
        cell->refresh(b->list.at(indexPath.row), indexPath);
    return cell;
}

void ContactsViewController::didSelectRow(TableView *, const IndexPath &)
{
    // A tap on a row itself does nothing; its call button calls.
}
