#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

// The app's one keyboard model. A text input taking the focus "shows" the
// keyboard and losing it to anything else hides it; screens move their views
// by height() so that the field being typed in stays visible (KeyboardInset
// does it for a scroll view), bars riding on the keyboard sit at
// barTop(), and everything moves back when it hides. A desktop has no
// on-screen keyboard: its height is 0, so only such bars appear, at the
// window's bottom. The phone's keyboard (heights by screen width) is kept
// for the layout tables of tests. Also posted on the NotificationCenter as
// kWillShowNotification / kWillHideNotification with {"height", "duration"}.
class KeyboardMonitor : public QObject
{
    Q_OBJECT
public:
    static inline const QString kWillShowNotification = QStringLiteral("KeyboardWillShow");
    static inline const QString kWillHideNotification = QStringLiteral("KeyboardWillHide");

    static KeyboardMonitor &instance();

    // The phone's keyboard with its suggestion bar, by screen width.
    static double keyboardHeight(double screenWidth);
    // The phone's keyboard instead of none (layout tables of tests).
    static void setPhoneKeyboard(bool on);
    static bool hasPhoneKeyboard();
    // The height the keyboard has while shown: 0 on a desktop.
    static double shownHeight();
    // Where a bar `barHeight` high riding on the keyboard starts.
    static double barTop(double barHeight);
    static constexpr int kDurationMs = 250;
    static bool isTextInput(const QWidget *w);

    bool isVisible() const { return m_visible; }
    double height() const { return m_visible ? m_height : 0; }
    // The focus change handler; public so tests can feed it.
    void focusChanged(QWidget *old, QWidget *now);

signals:
    void keyboardWillShow(double height, int durationMs);
    void keyboardWillHide(double height, int durationMs);

private:
    explicit KeyboardMonitor(QObject *parent);
    bool m_visible = false;
    double m_height = 0;
};
