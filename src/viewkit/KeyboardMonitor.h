#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

// Soft-keyboard events for a desktop: a text input taking the focus "shows"
// a keyboard of a fixed height for the phone screen's width, and losing it to
// anything else hides it. Also posted on the NotificationCenter as
// kWillShowNotification / kWillHideNotification with {"height", "duration"}.
class KeyboardMonitor : public QObject
{
    Q_OBJECT
public:
    static inline const QString kWillShowNotification = QStringLiteral("KeyboardWillShow");
    static inline const QString kWillHideNotification = QStringLiteral("KeyboardWillHide");

    static KeyboardMonitor &instance();

    static double keyboardHeight(double screenWidth);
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
