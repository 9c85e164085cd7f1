#pragma once

#include "viewkit/WeakDelegate.h"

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

    bool isLoading() const { return m_isLoading; }
    QString statusText() const;
    QString lastUpdatedText() const;
    double arrowRotation() const { return m_arrowRotation; }
    bool isArrowVisible() const { return m_arrowVisible; }
    ActivityIndicator *refreshIndicator() const { return m_refreshIndicator; }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    void turnArrow(double to, int ms);
    void slideContent(const QMarginsF &toInset, const QPointF &toOffset);

    ActivityIndicator *m_refreshIndicator;
    QLabel *m_refreshStatusLabel;
    QLabel *m_refreshLastUpdatedTimeLabel;
    QPixmap m_arrow;
    double m_arrowRotation = 0;
    bool m_arrowVisible = true;
    QPointer<ScrollView> m_owner;
    WeakDelegate<RefreshViewDelegate> m_delegate;
    bool m_isLoading = false;
    bool m_isDragging = false;
    quint64 m_arrowAnim = 0;
    quint64 m_slide = 0;
};
