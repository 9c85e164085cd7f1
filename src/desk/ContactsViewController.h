#pragma once

#include "desk/ContactsLook.h"
#include "ui/RefreshView.h"
#include "viewkit/TableView.h"
#include "viewkit/ViewController.h"

#include <optional>

class ContactsSearchBar;
class NavBarView;
class PlainButton;
class QLabel;

// The owners' directory ("业主通讯录"): one section per building, one
// building open at a time, a search by building, room or telephone number
// over the whole directory, and a call to an owner. A pull-down reloads it.
class ContactsViewController : public ViewController,
                               public TableViewDataSource,
                               public TableViewDelegate,
                               public RefreshViewDelegate
{
    Q_OBJECT
public:
    explicit ContactsViewController(QWidget *parent = nullptr);
    ~ContactsViewController() override;

    NavBarView *navBar() const { return m_navBar; }
    TableView *tableView() const { return m_tableView; }
    ContactsSearchBar *searchBar() const { return m_searchBar; }
    RefreshView *refreshView() const { return m_refreshView; }
    // The note under the list on owners past the directory's bound; null when none were left out.
    QLabel *leftOutNote() const { return m_leftOutNote; }
    const std::optional<ContactsDirectoryModel> &dicData() const { return m_dicData; }
    const std::optional<ContactsDirectoryModel> &dicDataBase() const { return m_dicDataBase; }
    qint64 intSectionSelect() const { return m_intSectionSelect; }
    // Loads whose answer or failure has not come yet.
    int requestsInFlight() const { return m_inFlight; }

    void refreshViewDidCallBack() override;
    void loadData();
    void searchBarSearchButtonClicked();
    void searchBarCancelButtonClicked();
    // A building's header: opens it, or closes it when it is open.
    void btnClick02(int section);
    // A row's call button.
    void btnClick03(PlainButton *sender);

    // TableViewDataSource / TableViewDelegate
    int numberOfSections(TableView *table) override;
    int numberOfRows(TableView *table, int section) override;
    double heightForHeader(TableView *table, int section) override;
    QWidget *viewForHeader(TableView *table, int section) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override;
    void didSelectRow(TableView *table, const IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;

private:
    const ContactsBuildingModel *building(int section) const;
    void apply(const ContactsDirectoryModel &directory);
    // Reloads the list and the note under it on owners past the bound.
    void reloadList();
    static void letGo(std::optional<ContactsDirectoryModel> directory);

    NavBarView *m_navBar = nullptr;
    TableView *m_tableView = nullptr;
    ContactsSearchBar *m_searchBar = nullptr;
    RefreshView *m_refreshView = nullptr;
    QLabel *m_leftOutNote = nullptr;
    std::optional<ContactsDirectoryModel> m_dicData;
    std::optional<ContactsDirectoryModel> m_dicDataBase;
    std::optional<ContactsDirectoryModel> m_dicDataSearchCancel;
    qint64 m_intSectionSelect = -1;
    bool m_isFirst = true;
    int m_inFlight = 0;
};
