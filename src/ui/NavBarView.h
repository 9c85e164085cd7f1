#pragma once

#include <QWidget>

#include <functional>

class PlainButton;
class QLabel;
class ViewController;

// The top bar each screen creates and adds to its own view: the screen's
// width and 64 points high, a back button at the left ("All03.png", pressed
// "All01.png"; the screen gives it its action), an empty right button, the
// centred title and a separator at the bottom. Content starts at y = 64.
class NavBarView : public QWidget
{
    Q_OBJECT
public:
    explicit NavBarView(QWidget *parent = nullptr);
    // Only the frame, no parts: btnLeft, btnRight and labelTitle stay null.
    NavBarView(const QRectF &frame, QWidget *parent);

    // The one way a screen builds its top bar: a bar on the screen with its
    // title, whose back button pops the screen off its navigation stack, or,
    // when the screen must let go of something first, calls back instead
    // (which then pops the screen itself).
    static NavBarView *addTo(ViewController *screen, const QString &title, std::function<void()> back = {});

    PlainButton *btnLeft() const { return m_btnLeft; }
    PlainButton *btnRight() const { return m_btnRight; }
    QLabel *labelTitle() const { return m_labelTitle; }
    QWidget *line() const { return m_line; }

    void setBtnLeft(PlainButton *button) { m_btnLeft = button; }
    void setBtnRight(PlainButton *button) { m_btnRight = button; }
    void setLabelTitle(QLabel *label) { m_labelTitle = label; }

private:
    PlainButton *m_btnLeft = nullptr;
    PlainButton *m_btnRight = nullptr;
    QLabel *m_labelTitle = nullptr;
    QWidget *m_line = nullptr;
};
