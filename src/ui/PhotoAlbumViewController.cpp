/*
 * Lists a folder's pictures in a grid and returns one decoded picture through the picked callback.
 * The listing and the decoding both run through OffThread, so the UI thread only receives results.
 * A generation counter drops listings that finish after another folder was opened, and m_reading
 * keeps out a second pick or a folder change while a picture is being decoded. Choosing another
 * folder pushes a folder screen whose choice comes back to openFolder(). The picker dismisses
 * itself after a successful pick or from the back button.
 */
#include "ui/PhotoAlbumViewController.h"

#include "device/AlertService.h"
#include "device/OffThread.h"
#include "device/PhotoSource.h"
#include "ui/DesignScale.h"
#include "ui/FrameQuick.h"
#include "ui/NavBarView.h"
#include "ui/PhotoFolderViewController.h"
#include "ui/PhotoGridView.h"
#include "ui/ScreenRequest.h"
#include "ui/ViewPlacement.h"
#include "ui/VornColorHelper.h"
#include "ui/VornFontHelper.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/NavigationController.h"
#include "viewkit/PlainButton.h"

#include <QDir>
#include <QLabel>
#include <QPointer>

namespace {
// Height of the folder-path line between the nav bar and the grid; the grid and the empty label
// both start below it.
constexpr double kFolderLineHeight = 30;
}

PhotoAlbumViewController::PhotoAlbumViewController(std::function<void(const QImage &)> picked, QWidget *parent)
    : ViewController(parent),
      m_picked(std::move(picked))
{}

void PhotoAlbumViewController::viewDidLoad()
{
    const double w = DisplaySize::width();
    const double h = DisplaySize::height();
    const double s = designScale();
    setBackgroundColor(VornColorHelper::colorForViewControllerBackground());
    // Back dismisses the whole presented stack instead of popping.
    m_navBar = NavBarView::addTo(this, QStringLiteral("选择照片"), [this] { dismissViewController(true); });
    PlainButton *other = m_navBar->btnRight();
    // Widened from the bar's 45-point button and moved left so the longer title fits.
    FrameQuick::setFrame(other, QRectF(w - 80 * s, 15, 75 * s, 44 * s));
    other->setTitle(QStringLiteral("其他文件夹"));
    other->setTitleColor(VornColorHelper::colorForTitle());
    other->setFont(VornFontHelper::fontFor28());
    connect(other, &PlainButton::clicked, this, &PhotoAlbumViewController::chooseFolder);

    m_folderLabel = ViewPlacement::plainLabel(this, VornFontHelper::fontFor24(), VornColorHelper::colorForNormal(),
                                              Qt::AlignLeft | Qt::AlignVCenter);
    FrameQuick::setFrame(m_folderLabel, QRectF(10, 64, w - 20, kFolderLineHeight));

    m_grid = new PhotoGridView(this);
    FrameQuick::setFrame(m_grid, QRectF(0, 64 + kFolderLineHeight, w, h - 64 - kFolderLineHeight));
    connect(m_grid, &PhotoGridView::picked, this, &PhotoAlbumViewController::pick);

    m_emptyLabel = ViewPlacement::plainLabel(this, VornFontHelper::fontFor28(), VornColorHelper::colorForNormal(),
                                             Qt::AlignCenter);
    FrameQuick::setFrame(m_emptyLabel, QRectF(0, 64 + kFolderLineHeight + 80 * s, w, 20 * s));

    openFolder(PhotoSource::picturesFolder());
}

void PhotoAlbumViewController::openFolder(const QString &folder)
{
    // openFolder may run before the view is shown, so the labels and grid are created first.
    loadViewIfNeeded();
    m_folder = folder;
    // Shortened in the middle to the label's width, so both the start and the end of the path stay
    // visible.
    m_folderLabel->setText(m_folderLabel->fontMetrics().elidedText(QDir::toNativeSeparators(folder), Qt::ElideMiddle,
                                                                   m_folderLabel->width()));
    // Cleared at once: while the new list loads, pick() finds no paths and ignores taps on old
    // pictures.
    m_grid->setPaths({});
    m_emptyLabel->setText(QStringLiteral("正在读取…"));
    m_emptyLabel->show();
    m_listing = true;
    // Each call takes a new generation. If folder A (1) is opened, then B (2), and A's listing
    // returns first, A's result sees 1 != 2 and is dropped; m_listing stays true until B's result
    // arrives.
    const quint64 generation = ++m_listGeneration;
    OffThread::run<QStringList>(
        this, [folder] { return PhotoSource::albumPictures(folder); },
        [this, generation](const QStringList &paths) {
            if (generation != m_listGeneration)
                return; // another folder was chosen meanwhile
            m_listing = false;
            m_grid->setPaths(paths);
            m_emptyLabel->setText(QStringLiteral("这个文件夹里没有图片"));
            // The empty message stays only when the listing found nothing.
            m_emptyLabel->setVisible(paths.isEmpty());
        });
}

void PhotoAlbumViewController::pick(int index)
{
    // One picture at a time: taps while it is read are ignored.
    if (m_reading || index < 0 || index >= m_grid->paths().size())
        return;
    m_reading = true;
    ScreenRequest::showOverlay(this, true);
    // The closure holds its own copy of the path, so a later change to the grid's list does not
    // affect this read.
    const QString path = m_grid->paths().at(index);
    OffThread::run<QImage>(
        this, [path] { return PhotoSource::readPicture(path); },
        [this](const QImage &picture) {
            // The overlay and the flag are cleared on failure too, so another picture can be
            // tried.
            ScreenRequest::showOverlay(this, false);
            m_reading = false;
            if (picture.isNull()) {
                AlertService::instance().showMessage(QStringLiteral("无法读取这张图片"));
                return;
            }
            // Handed over once; the picker closes.
            auto picked = std::exchange(m_picked, {});
            // m_picked is already empty before the call, so any later completion finds nothing to
            // call.
            if (picked)
                picked(picture);
            dismissViewController(true);
        });
}

void PhotoAlbumViewController::chooseFolder()
{
    NavigationController *nav = navigationController();
    // No folder change while a picture is being decoded, and nothing can be pushed without a
    // navigation controller.
    if (!nav || m_reading)
        return;
    // Guarded, so a choice made after this picker is gone is ignored.
    QPointer<PhotoAlbumViewController> self(this);
    auto *folders = new PhotoFolderViewController(m_folder, [self](const QString &folder) {
        if (self)
            self->openFolder(folder);
    });
    nav->pushViewController(folders, true);
}
