#pragma once

#include "viewkit/ImageView.h"
#include "viewkit/WeakDelegate.h"

class VornTapImageView;

class TapImageViewDelegate
{
public:
    virtual ~TapImageViewDelegate() = default;
    virtual void tappedWithObject(VornTapImageView *view) = 0;
};

// A photo thumbnail (aspect fill, clipped) that reports a tap with itself.
class VornTapImageView : public ImageView
{
    Q_OBJECT
public:
    explicit VornTapImageView(const QRectF &frame, QWidget *parent = nullptr);
    // Not owned; a screen delegate that is gone is not called.
    void setT_delegate(TapImageViewDelegate *delegate);

signals:
    void tapped(VornTapImageView *view);

private:
    void onTap();
    WeakDelegate<TapImageViewDelegate> m_delegate;
};
