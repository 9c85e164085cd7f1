#pragma once

#include "viewkit/WeakDelegate.h"

#include <QList>
#include <QPointer>
#include <QRectF>
#include <QWidget>

class PlainButton;
class ScrollView;
class ViewController;

class ChangeViewDelegate
{
public:
    virtual ~ChangeViewDelegate() = default;
    // viewController is null when no pages were set.
    virtual void viewDidEndDecelerating(int index, ViewController *viewController) = 0;
};

// A strip of tab titles over a paging area of child screens. A title tap
// scrolls to its page; a swipe moves the selection; both tell the delegate
// once. Titles and pages are laid out over the screen's width.
class ChangeView : public QWidget
{
    Q_OBJECT
public:
    static constexpr double kTitleHeight = 39;

    explicit ChangeView(const QRectF &frame, QWidget *parent = nullptr);

    // A screen (QObject) as delegate is never called once it is gone.
    void setDelegate(ChangeViewDelegate *delegate);
    void setTitleWithArray(const QStringList &titles);
    void setViewControllerWithArray(const QList<ViewController *> &screens);

    ScrollView *scrollView() const { return m_scrollView; }
    QList<ViewController *> arrVC() const;
    QList<PlainButton *> arrBtnTitle() const { return m_arrBtnTitle; }
    PlainButton *selectedButton() const { return m_btnSelect; }
    double floatBtnWidth() const { return m_floatBtnWidth; }
    QRectF indicatorFrame() const { return m_indicator; }
    QRectF titleFrame(int i) const;

    void btnClick(PlainButton *button);

    static QColor selectedColor() { return QColor(242, 84, 89); }
    static QColor normalColor() { return QColor(80, 80, 80); }
    // The page a resting offset shows: both cut to whole numbers, then divided.
    static int pageIndex(double offsetX, double pageWidth);

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    void scrollViewDidScroll();
    void scrollViewDidEndDecelerating();
    void select(PlainButton *button);
    void tell(int index);

    WeakDelegate<ChangeViewDelegate> m_delegate;
    ScrollView *m_scrollView;
    QList<QPointer<ViewController>> m_arrVC;
    QList<PlainButton *> m_arrBtnTitle;
    QList<QWidget *> m_separators;
    QStringList m_arrTitle;
    double m_floatBtnWidth = 0;
    PlainButton *m_btnSelect = nullptr;
    QWidget *m_viewScrollLine;
    QRectF m_indicator;
};
