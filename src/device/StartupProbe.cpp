/*
 * Reads an environment setting to choose one start-up measurement, watches for the first painted
 * widget, and when the awaited milestone comes prints its figure and ends the process. start()
 * sets the file-level mode and installs a one-shot application-wide event filter. reached(),
 * called by that filter and by other code, compares the milestone with the chosen mode. The memory
 * modes read /proc after a settle delay, and a give-up timer exits with code 1 if their milestone
 * never arrives.
 */
#include "device/StartupProbe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QList>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

namespace {

enum class Mode { Off, FirstPaint, Rss, PeakAtFirstFrame, LibrariesAtFirstFrame };

// Process-wide state set once by start(); Off makes reached() do nothing.
Mode s_mode = Mode::Off;
StartupProbe::Milestone s_memoryAt = StartupProbe::Milestone::FirstFrame;

// Lets the rest of the frame's work and any queued follow-ups land in memory.
constexpr int kSettleMs = 300;
// Ends a memory run whose milestone never comes (e.g. no service).
constexpr int kGiveUpMs = 30000;

double nowNs(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) * 1e9 + double(ts.tv_nsec);
}

double elapsedMs()
{
    bool ok = false;
    // The variable holds wall-clock nanoseconds, so it is compared against CLOCK_REALTIME, not the
    // boot clock.
    const qint64 t0 = qEnvironmentVariable("QUORVEL_MEASURE_T0").toLongLong(&ok);
    if (ok)
        return (nowNs(CLOCK_REALTIME) - double(t0)) / 1e6;
    // Field 22 of /proc/self/stat: start in clock ticks since boot (coarse).
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // The command name may hold spaces or ')', so splitting starts after the last ')': fields[0]
    // is field 3, which puts field 22 at index 19.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 20)
        return -1;
    // Ticks divided by the tick rate give seconds since boot, compared with CLOCK_BOOTTIME, which
    // counts from the same origin.
    const double startNs = fields.at(19).toDouble() * 1e9 / double(sysconf(_SC_CLK_TCK));
    return (nowNs(CLOCK_BOOTTIME) - startNs) / 1e6;
}

// A "Vm...:" figure of /proc/self/status in KiB, e.g. "VmRSS" or "VmHWM".
long statusKib(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // Files under /proc report no size, so read to the end rather than test atEnd().
    const QList<QByteArray> lines = status.readAll().split('\n');
    const QByteArray key = field + ':';
    for (const QByteArray &line : lines) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// The shared objects mapped into the process, each file once, sorted.
QList<QByteArray> sharedLibraries()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    QSet<QByteArray> files;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        // The path starts at the first slash, and any later ".so" matches, "libc.so.6" included;
        // the set collapses the several mappings of one file.
        const qsizetype slash = line.indexOf('/');
        if (slash >= 0 && line.indexOf(".so", slash) >= 0)
            files.insert(line.mid(slash));
    }
    QList<QByteArray> sorted(files.begin(), files.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

[[noreturn]] void finish(const char *line, int code)
{
    std::fputs(line, stdout);
    std::fflush(stdout);
    std::fflush(stderr);
    // _Exit skips destructors and atexit handlers, so both streams are flushed by hand first.
    std::_Exit(code);
}

// Sees the first paint event; the frame is finished when control returns to the loop.
class FirstPaintWatcher : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only widget paints count; the filter is removed at once, so later paints are never seen.
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            QCoreApplication::instance()->removeEventFilter(this);
            // Queued, so the milestone fires after the paint returns to the loop, once the frame
            // is finished.
            QTimer::singleShot(0, [] { StartupProbe::reached(StartupProbe::Milestone::FirstFrame); });
            deleteLater();
        }
        return false;
    }
};

}

void StartupProbe::start(Milestone rssAt)
{
    const QString mode = qEnvironmentVariable("QUORVEL_MEASURE");
    if (mode == QLatin1String("first-paint"))
        s_mode = Mode::FirstPaint;
    else if (mode == QLatin1String("hub-rss"))
        s_mode = Mode::Rss;
    else if (mode == QLatin1String("first-hwm"))
        s_mode = Mode::PeakAtFirstFrame;
    else if (mode == QLatin1String("first-libs"))
        s_mode = Mode::LibrariesAtFirstFrame;
    else
        return;
    // first-hwm always reads at the first frame, whatever rssAt asks.
    s_memoryAt = s_mode == Mode::PeakAtFirstFrame ? Milestone::FirstFrame : rssAt;
    QCoreApplication *app = QCoreApplication::instance();
    // Parented to the application, and it deletes itself after the first paint.
    app->installEventFilter(new FirstPaintWatcher(app));
    if (s_mode == Mode::Rss || s_mode == Mode::PeakAtFirstFrame)
        QTimer::singleShot(kGiveUpMs, [] { finish("measure failed: milestone not reached\n", 1); });
}

void StartupProbe::reached(Milestone milestone)
{
    if (s_mode == Mode::FirstPaint && milestone == Milestone::FirstFrame) {
        char line[64];
        std::snprintf(line, sizeof line, "first-paint-ms %.1f\n", elapsedMs());
        finish(line, 0);
    }
    // Whichever comes first, the first frame or the deferred work, ends this mode.
    if (s_mode == Mode::LibrariesAtFirstFrame &&
        (milestone == Milestone::FirstFrame || milestone == Milestone::DeferredWork)) {
        QByteArray lines;
        for (const QByteArray &file : sharedLibraries())
            lines += "shared-lib " + file + '\n';
        finish(lines.constData(), 0);
    }
    if ((s_mode == Mode::Rss || s_mode == Mode::PeakAtFirstFrame) && milestone == s_memoryAt) {
        const bool peak = s_mode == Mode::PeakAtFirstFrame;
        // Switching off before the settle delay means a second arrival of the milestone schedules
        // nothing more.
        s_mode = Mode::Off;
        QTimer::singleShot(kSettleMs, [peak] {
            char line[96];
            if (peak)
                std::snprintf(line, sizeof line, "hwm-kib %ld\nshared-libs %d\n", statusKib("VmHWM"),
                              int(sharedLibraries().size()));
            else
                std::snprintf(line, sizeof line, "rss-kib %ld\nshared-libs %d\n", statusKib("VmRSS"),
                              int(sharedLibraries().size()));
            finish(line, 0);
        });
    }
}
