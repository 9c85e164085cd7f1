#pragma once

#include "ui/PhotoSheet.h"
#include "ui/WeakDelegate.h"

class PlainButton;

class VornAddImageViewDelegate
{
public:
    virtual ~VornAddImageViewDelegate() = default;
    virtual void addImageViewSelectImage(const QImage &image) = 0;
};

// The photo-source sheet: "从手机相册选择", "拍照" and "取消" over a dimmed
// backdrop. The screen adds it to its view, hidden, and calls show().
class VornAddImageView : public PhotoSheet
{
    Q_OBJECT
public:
    explicit VornAddImageView(QWidget *parent = nullptr);

    // Not owned; a screen delegate that is gone gets nothing.
    void setDelegate(VornAddImageViewDelegate *delegate);

    QWidget *backgroundView() const { return backgroundView_; }
    QWidget *selectView() const { return panel(); }
    QWidget *selectButttonView() const { return selectButttonView_; }
    PlainButton *photoAlbumButton() const { return photoAlbumButton_; }
    PlainButton *photoGraphButton() const { return photoGraphButton_; }
    PlainButton *cancelButton() const { return cancelButton_; }

protected:
    QWidget *screen() const override;
    void deliver(const QImage &shrunk) override;

private:
    WeakDelegate<VornAddImageViewDelegate> delegate_;
    QWidget *backgroundView_;
    QWidget *selectButttonView_;
    PlainButton *photoAlbumButton_;
    PlainButton *photoGraphButton_;
    PlainButton *cancelButton_;
};
