/*
 * Keeps the photo row of a result or report screen. The add button opens the picker sheet, and
 * each picked image becomes a tappable view in the same section. Every add or delete slides all
 * the views to their slots in one animation. m_photos holds weak pointers in display order, so
 * photoArray skips destroyed views. A long press sets the "pressing" property and asks the
 * question; that mark stays set until after the release, so the tap that follows is ignored.
 */
#include "patrol/PatrolPhotoRow.h"

#include "device/AlertService.h"
#include "device/Resources.h"
#include "device/Ticker.h"
#include "ui/DesignScale.h"
#include "ui/FrameQuick.h"
#include "ui/VornImageEnlarge.h"
#include "viewkit/GestureRecognizers.h"
#include "viewkit/PlainButton.h"

#include <QPixmap>

PatrolPhotoRow::PatrolPhotoRow(QWidget *section, QWidget *screen, const QRectF &addFrame, const Question &question,
                               bool fillAddPicture)
    : QObject(section),
      m_section(section),
      m_question(question)
{
    m_addPhotoBtn = new PlainButton(section);
    m_addPhotoBtn->setTag(kTagAddPhoto);
    FrameQuick::setFrame(m_addPhotoBtn, addFrame);
    QPixmap add = Resources::image(QStringLiteral("Vorn_DevicePatrol_AddPhoto"));
    // Scaled to the device pixels of the rounded frame; KeepAspectRatioByExpanding covers the
    // whole square, cropping the longer side instead of leaving bars.
    if (fillAddPicture && !add.isNull()) {
        // Filled while keeping its proportions: the square's larger cover.
        const QSize px = FrameQuick::rounded(addFrame).size() * add.devicePixelRatio();
        add = add.scaled(px, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    }
    m_addPhotoBtn->setBackgroundImage(add);
    connect(m_addPhotoBtn, &PlainButton::clicked, this, &PatrolPhotoRow::showSheet);

    m_addImgView = new VornAddImageView(screen);
    m_addImgView->setDelegate(this);
}

QList<VornTapImageView *> PatrolPhotoRow::photoArray() const
{
    QList<VornTapImageView *> list;
    for (const QPointer<VornTapImageView> &p : m_photos) {
        if (p)
            list.append(p);
    }
    return list;
}

QList<QObject *> PatrolPhotoRow::photoObjects() const
{
    QList<QObject *> list;
    for (VornTapImageView *v : photoArray())
        list.append(v);
    return list;
}

double PatrolPhotoRow::photoLeft(int i, double photoWidth, double s)
{
    // Example, s = 1 and width 40: photos at 10, 60 and 110; with two photos the add button sits
    // at 110.
    return 10 * s + i * (photoWidth + 10 * s);
}

double PatrolPhotoRow::addButtonLeft(int photoCount, double photoWidth, double s)
{
    if (photoCount == 0)
        return 10 * s;
    return photoLeft(photoCount - 1, photoWidth, s) + photoWidth + 10 * s;
}

void PatrolPhotoRow::showSheet()
{
    emit willShowSheet();
    m_addImgView->show();
}

void PatrolPhotoRow::addImageViewSelectImage(const QImage &image)
{
    // The add button is hidden at three; a late picture from a picker opened
    // before that is not a fourth.
    if (image.isNull() || photoArray().size() >= kMaxPhotos)
        return;
    // The new view starts on the add button's frame, so layoutPhotos slides it from there into its
    // slot while the button moves one slot on.
    auto *view = new VornTapImageView(FrameQuick::frame(m_addPhotoBtn), m_section);
    view->setT_delegate(this);
    view->setImage(QPixmap::fromImage(image));
    auto *press = new LongPressRecognizer(view);
    QPointer<VornTapImageView> guard(view);
    // The guard makes a press that outlives its view do nothing.
    connect(press, &LongPressRecognizer::began, this, [this, guard] {
        if (guard)
            clickLong(guard);
    });
    // The release that ends a long press reaches the tap recogniser next;
    // the mark is taken off once that has passed.
    connect(press, &LongPressRecognizer::ended, view, [guard] {
        QMetaObject::invokeMethod(
            guard,
            [guard] {
                if (guard)
                    guard->setProperty("pressing", false);
            },
            Qt::QueuedConnection);
    });
    view->show();
    m_photos.append(view);
    layoutPhotos();
}

void PatrolPhotoRow::tappedWithObject(VornTapImageView *view)
{
    // The release that ends a long press is no tap.
    if (view && view->property("pressing").toBool())
        return;
    VornImageEnlarge::showImage(view);
}

void PatrolPhotoRow::clickLong(VornTapImageView *view)
{
    if (!view)
        return;
    m_delegateImage = view;
    view->setProperty("pressing", true);
    Alert alert;
    alert.title = m_question.title;
    alert.message = m_question.message;
    alert.buttons = m_question.buttons;
    QPointer<PatrolPhotoRow> self(this);
    QPointer<VornTapImageView> asked(view);
    // Weak pointers: an answer that comes after the row or the photo is gone deletes nothing, and
    // any index but 1 only closes.
    alert.callback = [self, asked](int index, const QString &) {
        if (self && asked && index == 1)
            self->deletePhoto(asked);
    };
    AlertService::instance().show(alert);
}

void PatrolPhotoRow::deletePhoto(VornTapImageView *view)
{
    const qsizetype at = m_photos.indexOf(view);
    // A photo not in the row, such as one already deleted, is ignored.
    if (at < 0)
        return;
    m_photos.removeAt(at);
    // Hidden at once; deleteLater frees it once control is back in the event loop.
    view->hide();
    view->deleteLater();
    layoutPhotos();
}

void PatrolPhotoRow::layoutPhotos()
{
    const double s = designScale();
    const QList<VornTapImageView *> photos = photoArray();
    const QRectF add = FrameQuick::frame(m_addPhotoBtn);
    const double width = add.width();
    struct Move
    {
        QPointer<QWidget> view;
        double from;
        double to;
    };
    QList<Move> moves;
    for (int i = 0; i < photos.size(); ++i)
        moves.append({photos.at(i), FrameQuick::left(photos.at(i)), photoLeft(i, width, s)});
    moves.append({m_addPhotoBtn, add.left(), addButtonLeft(int(photos.size()), width, s)});
    // One move for the whole row: a later change takes over from where this one is.
    Ticker::cancel(m_move);
    m_move = Ticker::animate(this, kMoveMs, [moves, add](double t) {
        for (const Move &m : moves) {
            if (m.view)
                FrameQuick::setFrame(m.view,
                                     QRectF(m.from + (m.to - m.from) * t, add.top(), add.width(), add.height()));
        }
    });
    // Visibility changes at once, not when the move ends.
    m_addPhotoBtn->setVisible(photos.size() < kMaxPhotos);
}
