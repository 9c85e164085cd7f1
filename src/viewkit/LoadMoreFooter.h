#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class ScrollView;

// The pull-up load-more footer below a list's last row. Pulling up past it
// and letting go puts it in its loading state (it stays in view) and runs
// the action once; endLoading() ends that state.
class LoadMoreFooter : public QWidget
{
    Q_OBJECT
public:
    enum State { Idle, Armed, Loading };
    static constexpr double kHeight = 44;

    // The footer becomes a content child of the scroll view.
    static LoadMoreFooter *attach(ScrollView *scrollView, std::function<void()> action);

    State state() const { return m_state; }
    bool isLoading() const { return m_state == Loading; }
    QString text() const;
    void beginLoading();
    void endLoading();

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    LoadMoreFooter(ScrollView *scrollView, std::function<void()> action);
    double pulledPastEnd() const;
    void reposition();
    void onScroll();
    void onEndDragging();
    void setState(State s);

    QPointer<ScrollView> m_scroll;
    std::function<void()> m_action;
    State m_state = Idle;
};
