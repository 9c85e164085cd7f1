/*
 * Maintains a single keyboard model that follows application focus: focus moving onto an editable
 * text widget counts as the keyboard showing, and focus moving anywhere else counts as it hiding.
 * Transitions are announced both as Qt signals and as NotificationCenter posts that carry the same
 * height and duration. Heights come from a width-based table when the phone keyboard is switched
 * on, and are 0 otherwise.
 */
#include "viewkit/KeyboardMonitor.h"

#include "device/NotificationCenter.h"
#include "viewkit/DisplaySize.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVariantMap>

KeyboardMonitor &KeyboardMonitor::instance()
{
    // The QPointer notices if the application deletes the monitor, and the next call then creates
    // a fresh one.
    static QPointer<KeyboardMonitor> monitor;
    if (!monitor)
        monitor = new KeyboardMonitor(QCoreApplication::instance());
    return *monitor;
}

KeyboardMonitor::KeyboardMonitor(QObject *parent) : QObject(parent)
{
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        connect(app, &QApplication::focusChanged, this, &KeyboardMonitor::focusChanged);
}

double KeyboardMonitor::keyboardHeight(double screenWidth)
{
    // The phone keyboards with the suggestion bar, by screen width.
    if (screenWidth >= 414)
        return 271;
    if (screenWidth >= 375)
        return 258;
    return 253;
}

namespace {
bool &phoneKeyboard()
{
    static bool on = false;
    return on;
}
}

void KeyboardMonitor::setPhoneKeyboard(bool on)
{
    phoneKeyboard() = on;
}

bool KeyboardMonitor::hasPhoneKeyboard()
{
    return phoneKeyboard();
}

double KeyboardMonitor::shownHeight()
{
    return phoneKeyboard() ? keyboardHeight(DisplaySize::width()) : 0;
}

double KeyboardMonitor::barTop(double barHeight)
{
    return DisplaySize::height() - shownHeight() - barHeight;
}

bool KeyboardMonitor::isTextInput(const QWidget *w)
{
    // Disabled widgets, and read-only editors further down, do not count as text input, so
    // focusing them hides the keyboard.
    if (!w || !w->isEnabled())
        return false;
    if (auto *le = qobject_cast<const QLineEdit *>(w))
        return !le->isReadOnly();
    if (auto *te = qobject_cast<const QTextEdit *>(w))
        return !te->isReadOnly();
    if (auto *pe = qobject_cast<const QPlainTextEdit *>(w))
        return !pe->isReadOnly();
    if (auto *sb = qobject_cast<const QAbstractSpinBox *>(w))
        return !sb->isReadOnly();
    return false;
}

void KeyboardMonitor::focusChanged(QWidget *, QWidget *now)
{
    const bool wants = isTextInput(now);
    // Moving focus from one text field to another changes nothing here, so no second show is sent.
    if (wants == m_visible)
        return;
    m_visible = wants;
    // The height is captured only on show; a hide reports the height the keyboard was shown with.
    if (wants)
        m_height = shownHeight();
    // The notification carries the duration in seconds (0.25), whereas the signals carry
    // milliseconds.
    const QVariantMap info{{"height", m_height}, {"duration", kDurationMs / 1000.0}};
    if (wants) {
        emit keyboardWillShow(m_height, kDurationMs);
        NotificationCenter::defaultCenter().post(kWillShowNotification, info);
    } else {
        emit keyboardWillHide(m_height, kDurationMs);
        NotificationCenter::defaultCenter().post(kWillHideNotification, info);
    }
}
