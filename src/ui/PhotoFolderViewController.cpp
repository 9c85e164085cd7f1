/*
 * Builds the folder chooser's rows in two passes. First come the well-known places and the parent
 * folder, added at load. Then the current folder's subfolders are listed by a background task and
 * merged in. Duplicates are dropped by comparing resolved paths, so the first title added for a
 * folder is the one shown. Choosing a row hands its cleaned path to the chosen callback and pops
 * the screen. m_listing is true from load until the subfolder list arrives.
 */
#include "ui/PhotoFolderViewController.h"

#include "device/OffThread.h"
#include "device/PhotoSource.h"
#include "ui/FrameQuick.h"
#include "ui/NavBarView.h"
#include "ui/VornColorHelper.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/NavigationController.h"
#include "viewkit/TableViewCell.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

PhotoFolderViewController::PhotoFolderViewController(const QString &current,
                                                     std::function<void(const QString &)> chosen, QWidget *parent)
    : ViewController(parent),
      m_current(current),
      m_chosen(std::move(chosen))
{}

namespace {

// One name per real folder: links and "." or ".." parts lead to the same one.
QString realFolder(const QString &path)
{
    // canonicalFilePath resolves links but is empty for a path that does not exist. cleanPath then
    // serves as the key: it folds "." and ".." in the text only.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
}

void appendNew(QList<PhotoFolderViewController::Row> &rows, QStringList &seen, const QString &title,
               const QString &path)
{
    // An empty path (a standard location that is not set) or anything that is not an existing
    // directory adds no row.
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return;
    const QString real = realFolder(path);
    if (seen.contains(real))
        return;
    seen.append(real);
    // seen holds the resolved form, but the row keeps the cleaned path as given, so a linked
    // folder shows under its own path.
    rows.append({title, QDir::cleanPath(path)});
}

}

QList<PhotoFolderViewController::Row> PhotoFolderViewController::placeRows(const QString &current)
{
    QList<Row> rows;
    QStringList seen;
    // The call order decides which title survives a duplicate. If the desktop resolves to the home
    // folder, the home row is dropped, because the desktop row was added first.
    appendNew(rows, seen, QStringLiteral("图片"), PhotoSource::picturesFolder());
    appendNew(rows, seen, QStringLiteral("下载"), QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
    appendNew(rows, seen, QStringLiteral("桌面"), QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    appendNew(rows, seen, QStringLiteral("主目录"), QDir::homePath());
    QDir up(current);
    // cdUp fails at the root, so the root gets no parent row.
    if (up.cdUp())
        appendNew(rows, seen, QStringLiteral("上一级文件夹"), up.absolutePath());
    return rows;
}

// Static, with rows taken by value, so it can run on a worker on its own copy. seen is rebuilt
// from the given rows because placeRows does not keep its own.
QList<PhotoFolderViewController::Row> PhotoFolderViewController::withSubfolders(QList<Row> rows, const QString &current,
                                                                                const QStringList &names)
{
    QStringList seen;
    for (const Row &row : rows)
        seen.append(realFolder(row.path));
    const QDir dir(current);
    for (const QString &name : names)
        appendNew(rows, seen, name, dir.absoluteFilePath(name));
    return rows;
}

void PhotoFolderViewController::viewDidLoad()
{
    setBackgroundColor(VornColorHelper::colorForViewControllerBackground());
    m_navBar = NavBarView::addTo(this, QStringLiteral("选择文件夹"));
    m_table = new TableView(this);
    // The table fills the screen below the 64-point navigation bar.
    FrameQuick::setFrame(m_table, QRectF(0, 64, DisplaySize::width(), DisplaySize::height() - 64));
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_table->setRowHeight(50);
    m_rows = placeRows(m_current);
    m_table->reloadData();

    m_listing = true;
    // A copy, so the worker lambda reads no member of this.
    const QString current = m_current;
    // The worker merges the subfolders into a copy of the place rows. The second lambda replaces
    // m_rows whole with that result and reloads.
    OffThread::run<QList<Row>>(
        this, [current, places = m_rows] { return withSubfolders(places, current, PhotoSource::subfolders(current)); },
        [this](const QList<Row> &rows) {
            m_listing = false;
            m_rows = rows;
            m_table->reloadData();
        });
}

int PhotoFolderViewController::numberOfRows(TableView *, int)
{
    return int(m_rows.size());
}

TableViewCell *PhotoFolderViewController::cellForRow(TableView *table, const IndexPath &indexPath)
{
    // Cells are reused by the "folder" identifier and made only when none is free.
    auto *cell = table->dequeueReusableCell(QStringLiteral("folder"));
    if (!cell)
        cell = new TableViewCell(QStringLiteral("folder"));
    const Row &row = m_rows.at(indexPath.row);
    cell->setText(row.title);
    // The detail line shows the path with the platform's own separators, for example backslashes
    // on Windows.
    cell->setDetailText(QDir::toNativeSeparators(row.path));
    return cell;
}

void PhotoFolderViewController::didSelectRow(TableView *, const IndexPath &indexPath)
{
    // An index outside m_rows is ignored and the screen stays.
    if (indexPath.row < 0 || indexPath.row >= m_rows.size())
        return;
    const QString path = m_rows.at(indexPath.row).path;
    // The callback is optional and runs before the pop.
    if (m_chosen)
        m_chosen(path);
    if (NavigationController *nav = navigationController())
        nav->popViewControllerAnimated(true);
}
