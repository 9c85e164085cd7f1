#pragma once

#include "device/Ticker.h"
#include "ui/VornAddImageView.h"
#include "ui/VornTapImageView.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>

class PlainButton;

// The photos of a result or report screen: an add button that opens the
// photo-source sheet, up to three photos in a row beside it, a tap that
// enlarges a photo and a long press that asks whether to delete it. Only
// photos can be deleted: a long press on the add button does nothing.
class PatrolPhotoRow : public QObject, public VornAddImageViewDelegate, public TapImageViewDelegate
{
    Q_OBJECT
public:
    static constexpr int kMaxPhotos = 3;
    static constexpr int kTagAddPhoto = 500;
    static constexpr int kMoveMs = 250;

    struct Question
    {
        QString title;
        QString message;
        QStringList buttons; // index 1 deletes
    };

    // The add button (a 40s square) goes into section at addFrame; the sheet
    // goes over screen. The row lives as long as section.
    PatrolPhotoRow(QWidget *section, QWidget *screen, const QRectF &addFrame, const Question &question,
                   bool fillAddPicture);

    PlainButton *addPhotoBtn() const { return m_addPhotoBtn; }
    VornAddImageView *addImgView() const { return m_addImgView; }
    QList<VornTapImageView *> photoArray() const;
    // The list handed to the report request (a copy).
    QList<QObject *> photoObjects() const;
    VornTapImageView *delegateImage() const { return m_delegateImage; }

    // Where photo i and the add button rest with n photos (design scale s).
    static double photoLeft(int i, double photoWidth, double s);
    static double addButtonLeft(int photoCount, double photoWidth, double s);

    void showSheet();
    void addImageViewSelectImage(const QImage &image) override;
    void tappedWithObject(VornTapImageView *view) override;
    // A long press on a photo: the deletion question about it.
    void clickLong(VornTapImageView *view);
    void deletePhoto(VornTapImageView *view);

signals:
    // Before the sheet opens: the screen ends editing.
    void willShowSheet();

private:
    void layoutPhotos();

    QWidget *m_section;
    PlainButton *m_addPhotoBtn;
    VornAddImageView *m_addImgView;
    Question m_question;
    QList<QPointer<VornTapImageView>> m_photos;
    QPointer<VornTapImageView> m_delegateImage;
    Ticker::Handle m_move = 0;
};
