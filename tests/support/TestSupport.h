#pragma once

#include "device/Log.h"
#include "device/OnDemandLibrary.h"
#include "device/Ticker.h"
#include "viewkit/KeyboardMonitor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <ostream>

// Failures show texts, not their bytes. QString lives in the global
// namespace, so this is where GoogleTest looks for its printer.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

// Helpers every test folder shares.
namespace testsupport {

// How long a wait for something that must happen may take before it counts as
// a failure. It only bounds a failure: it holds for work such as a sign-in's
// key derivation on a machine that other work keeps busy. A shorter window is
// for a case that checks that something does not happen.
inline constexpr int kWaitGuardMs = 90000;

// Spins the event loop until done() or the guard runs out; never a fixed sleep.
template <class Done>
bool spinUntil(Done done, int guardMs = kWaitGuardMs)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    guard.start(guardMs);
    poll.start(2);
    loop.exec();
    return done();
}

// Typed key by key; characters a keyboard has no key for come as the text of
// a key press, as an input method hands them over.
inline void typeText(QWidget *input, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f) {
            QTest::keyClick(input, char(c.unicode()));
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(input, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(input, &release);
    }
}

inline void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Saves a picture of a view when QUORVEL_SHOTS names a folder, for a person
// to look at next to the intended layout.
inline void saveShot(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("QUORVEL_SHOTS");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    w->grab().save(dir + "/" + name + ".png");
}

// While alive, the library `name` (OnDemandLibrary) opens a file that does
// not exist, as on a machine without it. A library opens once a process, so a
// suite using this runs in a process of its own: made() says it is too late.
class MissingLibrary
{
public:
    explicit MissingLibrary(const QString &name) : m_name(name)
    {
        OnDemandLibrary::setFileForTesting(name, QStringLiteral("/nonexistent/quorvel/lib%1.so").arg(name));
    }
    ~MissingLibrary() { OnDemandLibrary::setFileForTesting(m_name, QString()); }
    MissingLibrary(const MissingLibrary &) = delete;
    MissingLibrary &operator=(const MissingLibrary &) = delete;

    static bool made(const QString &name) { return OnDemandLibrary::made(name); }

private:
    QString m_name;
};

// Collects console lines while alive.
class LogCapture
{
public:
    LogCapture()
    {
        m_previous = Log::setSink([this](const QString &line) { lines.append(line); });
    }
    ~LogCapture() { Log::setSink(std::move(m_previous)); }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    bool has(const QString &line) const { return lines.contains(line); }
    bool any(const QString &part) const
    {
        for (const QString &l : lines)
            if (l.contains(part))
                return true;
        return false;
    }
    QStringList lines;

private:
    Log::Sink m_previous;
};

// The phone's keyboard (or none, as on a desktop) for one test's layout table.
class PhoneKeyboard
{
public:
    explicit PhoneKeyboard(bool on = true) { KeyboardMonitor::setPhoneKeyboard(on); }
    ~PhoneKeyboard() { KeyboardMonitor::setPhoneKeyboard(false); }
    PhoneKeyboard(const PhoneKeyboard &) = delete;
    PhoneKeyboard &operator=(const PhoneKeyboard &) = delete;
};

// Sends one mouse event with the left button to w at pos (widget coordinates).
inline void mouse(QWidget *w, QEvent::Type type, QPointF pos)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, pos, w->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A fixture whose timers and animations run on manual time.
class ManualTime : public ::testing::Test
{
protected:
    void SetUp() override { Ticker::setManual(true); }
    void TearDown() override { Ticker::setManual(false); }
};

} // namespace testsupport
