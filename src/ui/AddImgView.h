/*
 * Declares the photo-source sheet and the interface that receives the picked image. The delegate
 * is held through WeakDelegate, and the buttons are kept in tag order so that a tag indexes the
 * list.
 */
#pragma once

#include "ui/PhotoSheet.h"
#include "viewkit/WeakDelegate.h"

class PlainButton;

class AddImgDelegate
{
public:
    virtual ~AddImgDelegate() = default;
    // Called from deliver with the image after PhotoSheet has shrunk it.
    virtual void addImgViewSelectImg(const QImage &image) = 0;
};

// The chat's photo-source sheet: "从相册中获取" (tag 0), "使用相机拍摄" (tag 1)
// and "取消" (tag 2) on a white panel.
class AddImgView : public PhotoSheet
{
    Q_OBJECT
public:
    explicit AddImgView(QWidget *parent = nullptr);

    void setDelegate(AddImgDelegate *delegate);
    void btnClick(int tag);

    QWidget *viewBG() const { return m_viewBG; }
    QWidget *viewAlert() const { return panel(); }
    PlainButton *buttonWithTag(int tag) const;

protected:
    QWidget *screen() const override;
    void deliver(const QImage &shrunk) override;

private:
    WeakDelegate<AddImgDelegate> m_delegate;
    QWidget *m_viewBG;
    QList<PlainButton *> m_buttons;
};
