#pragma once

#include "viewkit/ViewController.h"

#include <QImage>
#include <functional>

class NavBarView;
class PhotoGridView;
class QLabel;

// The album picker: the pictures of a folder (the Pictures folder first) as
// a grid, newest first; a tap picks one. "其他文件夹" chooses another folder.
// The folder is listed and the pictures decoded off the UI thread. It sits
// at the root of a presented stack; the back button closes it.
class PhotoAlbumViewController : public ViewController
{
    Q_OBJECT
public:
    explicit PhotoAlbumViewController(std::function<void(const QImage &)> picked, QWidget *parent = nullptr);

    void openFolder(const QString &folder);
    QString folder() const { return m_folder; }
    bool isListing() const { return m_listing; }
    bool isReading() const { return m_reading; }

    NavBarView *navBar() const { return m_navBar; }
    PhotoGridView *grid() const { return m_grid; }
    QLabel *folderLabel() const { return m_folderLabel; }
    QLabel *emptyLabel() const { return m_emptyLabel; }

protected:
    void viewDidLoad() override;

private:
    void pick(int index);
    void chooseFolder();

    std::function<void(const QImage &)> m_picked;
    QString m_folder;
    quint64 m_listGeneration = 0;
    bool m_listing = false;
    bool m_reading = false;
    NavBarView *m_navBar = nullptr;
    QLabel *m_folderLabel = nullptr;
    QLabel *m_emptyLabel = nullptr;
    PhotoGridView *m_grid = nullptr;
};
