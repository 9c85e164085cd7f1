#pragma once

#include "ui/WeakDelegate.h"

#include <QPointer>
#include <QWidget>

class ActivityIndicator;
class ImageView;
class QLabel;
class ScrollView;

class RefreshViewDelegate
{
public:
    virtual ~RefreshViewDelegate() = default;
    virtual void refreshViewDidCallBack() = 0;
};

// The older pull-down header, 60 points high behind the list's content: an
// arrow, a spinner, a state text and the last-update time. It follows the
// scroll view's drag and scroll signals itself once set up; the delegate
// starts its load and calls startLoading() / stopLoading().
class RefreshView : public QWidget
{
    Q_OBJECT
public:
    static constexpr double kHeight = 60;
    static constexpr int kAnimationMs = 200;

    RefreshView();

    // delegate may be a screen (QObject): it is then never called once gone.
    void setupWithOwner(ScrollView *owner, RefreshViewDelegate *delegate);
    void scrollViewWillBeginDragging();
    void scrollViewDidScroll();
    void scrollViewDidEndDragging();
    void startLoading();
    void stopLoading();

    bool isLoading() const { return isLoading_; }
    QString statusText() const;
    QString lastUpdatedText() const;
    double arrowRotation() const { return arrowRotation_; }
    bool isArrowVisible() const { return arrowVisible_; }
    ActivityIndicator *refreshIndicator() const { return refreshIndicator_; }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    void turnArrow(double to, int ms);

    ActivityIndicator *refreshIndicator_;
    QLabel *refreshStatusLabel_;
    QLabel *refreshLastUpdatedTimeLabel_;
    QPixmap arrow_;
    double arrowRotation_ = 0;
    bool arrowVisible_ = true;
    QPointer<ScrollView> owner_;
    WeakDelegate<RefreshViewDelegate> delegate_;
    bool isLoading_ = false;
    bool isDragging_ = false;
    quint64 arrowAnim_ = 0;
};
