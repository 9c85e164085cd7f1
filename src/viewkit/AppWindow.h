#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class NavigationController;
class ViewController;

// The app's one window, the phone screen's size (DisplaySize::size(), fixed when it
// is made), white, holding the one navigation stack. Layers from the bottom:
// the stack, presented screens, overlay views, alerts (it is the alerts' host).
class AppWindow : public QWidget
{
    Q_OBJECT
public:
    explicit AppWindow(ViewController *root, QWidget *parent = nullptr);
    ~AppWindow() override;

    // The newest window still alive; null before start-up made one.
    static AppWindow *current();

    NavigationController *nav() const { return m_nav; }
    // The screen the user sees: the topmost presented, else the stack's top.
    ViewController *visibleViewController() const;

    // Adds `view` over the window: above the stack and presented screens,
    // below alerts. The window takes ownership; the view keeps its geometry.
    void addOverlayView(QWidget *view);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class ViewController;
    void restack();

    NavigationController *m_nav;
    QList<QPointer<QWidget>> m_overlays;
};
