#pragma once

#include "viewkit/TableView.h"
#include "viewkit/ViewController.h"

#include <QPointer>
#include <QStringList>

class PlainButton;

// The signed-in staff member's settings: profile, password, feedback, about
// and logout. Logout is local: nothing is sent to the server; Session clears
// what signing in stored.
class MoreViewController : public ViewController, public TableViewDataSource, public TableViewDelegate
{
    Q_OBJECT
public:
    explicit MoreViewController(QWidget *parent = nullptr);

    QStringList listData() const { return m_listData; }
    QStringList listImage() const { return m_listImage; }
    TableView *tableView() const { return m_tableView; }
    PlainButton *logoutButton() const { return m_logoutButton; }

    // TableViewDataSource / TableViewDelegate
    int numberOfSections(TableView *) override { return 2; }
    int numberOfRows(TableView *, int) override { return 2; }
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override;
    double heightForHeader(TableView *, int section) override { return section == 0 ? 15 : 5; }
    void didSelectRow(TableView *table, const IndexPath &indexPath) override;

    void btnClick(PlainButton *sender);

protected:
    void viewDidLoad() override;

private:
    void alertViewClickedButtonAtIndex(int index);
    void logout();

    QStringList m_listData;
    QStringList m_listImage;
    TableView *m_tableView = nullptr;
    PlainButton *m_logoutButton = nullptr;
};
