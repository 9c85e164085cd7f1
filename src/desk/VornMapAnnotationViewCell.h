#pragma once

#include <QPixmap>
#include <QUrl>
#include <QWidget>

class ImageView;
class PlainButton;
class QLabel;

// A staff member's card in his bubble: photo, name and call button.
class VornMapAnnotationViewCell : public QWidget
{
    Q_OBJECT
public:
    explicit VornMapAnnotationViewCell(QWidget *parent = nullptr);

    ImageView *imageView() const { return m_imageView; }
    QLabel *nameLabel() const { return m_nameLabel; }
    PlainButton *callBtn() const { return m_callBtn; }
    // Shows placeholder now and the photo when it comes, kept at the size the
    // photo view draws it (a card of a whole estate holds a few KB, not a
    // phone photo); decoded off the UI thread.
    void setPhotoUrl(const QUrl &url, const QPixmap &placeholder);
    QUrl photoUrl() const { return m_photoUrl; }

private:
    ImageView *m_imageView;
    QLabel *m_nameLabel;
    PlainButton *m_callBtn;
    QUrl m_photoUrl;
};
