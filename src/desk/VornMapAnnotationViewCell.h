#pragma once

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

    static constexpr int kWidth = 125;
    static constexpr int kHeight = 41;

private:
    ImageView *m_imageView;
    QLabel *m_nameLabel;
    PlainButton *m_callBtn;
};
