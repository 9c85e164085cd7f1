#pragma once

#include "viewkit/TableView.h"
#include "viewkit/ViewController.h"

#include <QStringList>

#include <functional>

class NavBarView;

// Another folder for the album: the usual places (pictures, downloads,
// desktop, home), the folder above the album's and the folders in it. A tap
// opens that folder in the album and goes back to it.
class PhotoFolderViewController : public ViewController, public TableViewDataSource, public TableViewDelegate
{
    Q_OBJECT
public:
    struct Row
    {
        QString title;
        QString path;
    };

    PhotoFolderViewController(const QString &current, std::function<void(const QString &)> chosen,
                              QWidget *parent = nullptr);

    // The rows for a current folder, one per real folder (by its canonical
    // path); the subfolders are listed apart (off the UI thread) and added
    // by withSubfolders, leaving out those already named.
    static QList<Row> placeRows(const QString &current);
    static QList<Row> withSubfolders(QList<Row> rows, const QString &current, const QStringList &names);
    QList<Row> rows() const { return m_rows; }
    bool isListing() const { return m_listing; }
    TableView *tableView() const { return m_table; }
    NavBarView *navBar() const { return m_navBar; }

    int numberOfRows(TableView *table, int section) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override;
    void didSelectRow(TableView *table, const IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;

private:
    QString m_current;
    std::function<void(const QString &)> m_chosen;
    QList<Row> m_rows;
    bool m_listing = false;
    NavBarView *m_navBar = nullptr;
    TableView *m_table = nullptr;
};
