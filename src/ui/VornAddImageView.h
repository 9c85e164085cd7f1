#pragma once

#include "ui/PhotoSheet.h"
#include "viewkit/WeakDelegate.h"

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

    QWidget *backgroundView() const { return m_backgroundView; }
    QWidget *selectView() const { return panel(); }
    QWidget *selectButttonView() const { return m_selectButttonView; }
    PlainButton *photoAlbumButton() const { return m_photoAlbumButton; }
    PlainButton *photoGraphButton() const { return m_photoGraphButton; }
    PlainButton *cancelButton() const { return m_cancelButton; }

protected:
    QWidget *screen() const override;
    void deliver(const QImage &shrunk) override;

private:
    WeakDelegate<VornAddImageViewDelegate> m_delegate;
    QWidget *m_backgroundView;
    QWidget *m_selectButttonView;
    PlainButton *m_photoAlbumButton;
    PlainButton *m_photoGraphButton;
    PlainButton *m_cancelButton;
};
