#pragma once

#include "device/Ticker.h"
#include "ui/ImageScrollView.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class ScrollView;
class VornPageController;
class VornTapImageView;

// The full-screen paged viewer of a screen's thumbnails. Hidden (alpha 0)
// until opened on a tapped thumbnail; a tap on a page zooms it back onto its
// thumbnail and hides the viewer, which then takes no touches.
class VornImageDisplayView : public QWidget, public ImgScrollViewDelegate
{
    Q_OBJECT
public:
    static constexpr int kBaseTag = 20001;
    static constexpr int kPageTagBase = 12345;
    static constexpr int kCloseMs = 250;

    explicit VornImageDisplayView(const QRectF &frame, QWidget *parent = nullptr);

    void cellInAllView(QWidget *container, VornTapImageView *current, const QStringList &array, int baseTag);
    void tapImageViewTappedWithObject(ImageScrollView *view) override;

    // The page nearest a resting offset x of a pager w wide.
    static int pageIndexForOffset(double x, double w);

    double alpha() const { return m_alpha; }
    int currentIndex() const { return m_currentIndex; }
    ScrollView *myScrollView() const { return m_myScrollView; }
    VornPageController *pageControl() const { return m_pageControl; }
    ImageScrollView *page(int index) const;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    void addSubImageView();
    void scrollViewDidEndDecelerating();
    void setAlpha(double a);

    QPointer<ScrollView> m_myScrollView;
    int m_currentIndex = 0;
    QPointer<QWidget> m_cellAll;
    QStringList m_arrAll;
    int m_baseTag = kBaseTag;
    QPointer<VornPageController> m_pageControl;
    double m_alpha = 0;
    Ticker::Handle m_closing = 0;
};
