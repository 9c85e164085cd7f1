#include "BenchRatios.h"

#include "core/UserData.h"
#include "fakeservice/FakeService.h"
#include "patrol/VornALLLineViewController.h"
#include "ui/NavBarView.h"
#include "ui/TarnRefreshView.h"
#include "viewkit/AppWindow.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/NavigationController.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <functional>
#include <string>

// From the push a tap on the hub makes to the last paint of the window after
// which nothing moves for a while: a list that opens with its pull-down header
// against a screen that draws only its title, both pushed into the same window.
namespace {

constexpr int kQuietMs = 600;
const char *const kTasksPath = "index.php/Home/Guardtour/missionList";

class TitleOnlyScreen : public ViewController
{
protected:
    void viewDidLoad() override { NavBarView::addTo(this, QStringLiteral("巡逻任务")); }
};

std::string tasksJson()
{
    std::string list;
    for (int i = 0; i < 10; ++i)
        list += std::string(i ? "," : "") + "{\"id\":\"" + std::to_string(i) +
                "\",\"line_id\":\"L1\",\"line_name\":\"东区地下车库\",\"start\":\"08:00\",\"end\":\"09:00\","
                "\"point_count\":6,\"checked_count\":\"2\",\"act_start\":\"1709597000\",\"act_end\":\"1709599000\","
                "\"status\":\"1\"}";
    return "{\"status\":0,\"missionList\":[" + list + "]}";
}

// Paints of one window, timed from a start.
class PaintClock : public QObject
{
public:
    explicit PaintClock(QWidget *window) : m_window(window) { qApp->installEventFilter(this); }
    ~PaintClock() override { qApp->removeEventFilter(this); }
    void restart()
    {
        m_clock.start();
        m_last = 0;
    }
    qint64 lastPaintMs() const { return m_last; }
    qint64 elapsedMs() const { return m_clock.elapsed(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->window() == m_window)
            m_last = m_clock.elapsed();
        return false;
    }

private:
    QWidget *m_window;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
};

// Pushes the screen and waits until `ready` holds and the window has not
// painted for kQuietMs; the time of its last paint, in seconds.
double openToSettled(AppWindow &window, PaintClock &paints, ViewController *screen, const std::function<bool()> &ready)
{
    paints.restart();
    window.nav()->pushViewController(screen, true);
    while (paints.elapsedMs() < 10000 && (!ready() || paints.elapsedMs() - paints.lastPaintMs() < kQuietMs))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double settled = double(paints.lastPaintMs()) / 1e3;
    window.nav()->popViewControllerAnimated(false);
    QElapsedTimer gone;
    gone.start();
    while (gone.elapsed() < 100)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return settled;
}

// The same request without a screen: what the server's answer costs.
double answerTime(QNetworkAccessManager &manager, const QUrl &url)
{
    QElapsedTimer t;
    t.start();
    QNetworkReply *reply = manager.post(QNetworkRequest(url), QByteArray("type=2&page=0"));
    while (!reply->isFinished() && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    const double s = double(t.nsecsElapsed()) * 1e-9;
    reply->deleteLater();
    return s;
}

void BM_OpenTaskListAgainstTitleOnlyScreen(benchmark::State &state)
{
    // The server answers at once, or after state.range(0) ms.
    fake::FakeService service;
    fake::Reply reply;
    reply.body = tasksJson();
    reply.delayMs = int(state.range(0));
    service.answer(kTasksPath, reply);
    if (service.start(0) < 0) {
        state.SkipWithError("fake service cannot listen");
        return;
    }
    UserData::useHostForTesting(QString::fromStdString(service.hostPort()));
    const QUrl url(QStringLiteral("http://%1/%2").arg(QString::fromStdString(service.hostPort()), kTasksPath));
    DisplaySize::setSize({375, 667});
    AppWindow window(new TitleOnlyScreen);
    window.show();
    PaintClock paints(&window);
    QNetworkAccessManager manager;

    auto list = [&] {
        auto *screen = new VornALLLineViewController;
        screen->setTheAllLineType(2);
        return openToSettled(window, paints, screen, [screen] {
            return !screen->lineArray().isEmpty() && screen->refreshView()->state() == TarnRefreshView::Idle;
        });
    };
    auto title = [&] { return openToSettled(window, paints, new TitleOnlyScreen, [] { return true; }); };
    list();
    title();

    bench::Pairs pairs;
    std::vector<double> answers;
    for (auto _ : state) {
        answers.push_back(answerTime(manager, url));
        const double server = answers.back();
        // The title-only side carries the server's answer time of its pair.
        state.SetIterationTime(pairs.run(list, [&] { return title() + server; }));
    }
    state.counters["list_settled_ms"] = pairs.oursMedian() * 1e3;
    state.counters["title_plus_answer_ms"] = pairs.theirsMedian() * 1e3;
    state.counters["answer_ms"] = bench::medianOf(answers) * 1e3;
    bench::reportRatio("task list open to settled / title-only screen + answer, server " +
                           std::to_string(state.range(0)) + " ms",
                       pairs, 1.3);
    UserData::useHostForTesting(QString());
    service.stop();
}
BENCHMARK(BM_OpenTaskListAgainstTitleOnlyScreen)
    ->Arg(0)
    ->Arg(300)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(9);

}
