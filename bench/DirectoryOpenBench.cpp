// The owners' directory at an estate's size against the in-process fake
// service: 10,000 owners in one building, 100,000 owners in 100 buildings and
// one building of 120,000 (past any real one), and 52 buildings of 100,000
// empty owners (a hostile answer just under 16 MB). Each iteration opens the
// screen, opens the largest building, searches for its last owner, cancels
// the search and leaves, and records the UI thread's longest gap between 1 ms
// ticks in each step and the process's peak memory. The first open of the
// process (fonts, pictures, the first connection) is reported apart.
#include "BenchRatios.h"
#include "UiStall.h"

#include "core/UserData.h"
#include "desk/ContactsSearchBar.h"
#include "desk/ContactsViewController.h"
#include "device/AlertService.h"
#include "device/UserDefaults.h"
#include "fakeservice/FakeService.h"
#include "ui/RefreshView.h"
#include "viewkit/AppWindow.h"
#include "viewkit/NavigationController.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string phone(int building, int owner)
{
    char text[32];
    std::snprintf(text, sizeof text, "139%02d%06d", building % 100, owner);
    return text;
}

// `buildings` named buildings ("1栋"...) of `owners` each, no avatars; or,
// from a hostile server, owners that are empty objects.
std::string directoryAnswer(int buildings, int owners, bool empty)
{
    std::string out = R"({"status":0,"msg":"","volist":[)";
    out.reserve(size_t(buildings) * size_t(owners) * 96 + 64);
    for (int b = 0; b < buildings; ++b) {
        if (b)
            out += ',';
        out += R"({"balcony":")" + std::to_string(b + 1) + R"(栋","list":[)";
        for (int i = 0; i < owners; ++i) {
            if (i)
                out += ',';
            if (empty) {
                out += "{}";
                continue;
            }
            out += R"({"userid":")" + phone(b, i) + R"(","address":")" + std::to_string(i / 100 + 1) + "单元" +
                   std::to_string(i % 100 + 101) + R"(","nickname":"业主)" + std::to_string(i) + R"(","m_comface":""})";
        }
        out += "]}";
    }
    return out + "]}";
}

// kB of the process's memory line `key` ("VmRSS", "VmHWM").
long memoryKb(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    return 0;
}

int ownersShown(const ContactsViewController *screen)
{
    int owners = 0;
    if (screen->dicData())
        for (const ContactsBuildingModel &b : screen->dicData()->volist)
            owners += int(b.list.size());
    return owners;
}

// `holds` once it has held for a few ms: the tick after the work that made
// it hold closes that work's gap, which would otherwise end the measure
// unrecorded.
std::function<bool()> settled(std::function<bool()> holds)
{
    auto since = std::make_shared<QElapsedTimer>();
    return [holds = std::move(holds), since] {
        if (!holds())
            return false;
        if (!since->isValid())
            since->start();
        return since->elapsed() >= 3;
    };
}

struct Steps
{
    double open = 0, expand = 0, search = 0, cancel = 0, leave = 0;
    // The longest gap less the time the thread waited for a core (the machine's load).
    double worstOwn = 0;
    int shown = 0;
    bool found = false;
    double worst() const { return std::max({open, expand, search, cancel, leave}); }
};

void BM_DirectoryAtEstateSize(benchmark::State &state)
{
    const int buildings = int(state.range(0));
    const int owners = int(state.range(1));
    const bool empty = state.range(2) != 0;
    fake::FakeService service;
    const std::string answer = directoryAnswer(buildings, owners, empty);
    state.counters["answer_MB"] = double(answer.size()) / (1 << 20);
    service.answerJson("index.php/Manage/getmember", answer);
    if (service.start(0) < 0) {
        state.SkipWithError("no fake service");
        return;
    }
    UserData::useHostForTesting(QString::fromStdString(service.hostPort()));
    UserDefaults::standard().setObject(
        QJsonDocument::fromJson(R"({"status":0,"type":2,"manage":{"id":"101","eid":"7","name":"张伟"}})").object(),
        QStringLiteral("userInfo"));
    auto *root = new ViewController;
    auto window = std::make_unique<AppWindow>(root);
    window->show();
    QCoreApplication::processEvents();
    const QString lastOwner = QString::fromStdString(phone(0, owners - 1));

    const long baselineKb = memoryKb("VmRSS");
    auto walk = [&] {
        Steps steps;
        QPointer<ContactsViewController> screen;
        // Each step's longest gap, in ms; the worst own part kept.
        const auto stall = [&](const std::function<void()> &start, const std::function<bool()> &done) {
            const bench::Stalls s = bench::stallsWhile(start, done);
            steps.worstOwn = std::max(steps.worstOwn, (s.worstOwn.seconds - s.worstOwn.waitingForCore) * 1e3);
            return s.worst.seconds;
        };
        steps.open = stall(
                         [&] {
                             screen = new ContactsViewController;
                             window->nav()->pushViewController(screen, false);
                         },
                         settled([&] {
                             return screen && screen->dicData() && screen->requestsInFlight() == 0 &&
                                    !screen->refreshView()->isLoading();
                         })) *
                     1e3;
        steps.shown = ownersShown(screen);
        steps.expand =
            stall([&] { screen->btnClick02(0); }, settled([&] { return screen->tableView()->numberOfRows(0) > 0; })) *
            1e3;
        steps.search = stall(
                           [&] {
                               screen->searchBar()->setText(lastOwner);
                               screen->searchBarSearchButtonClicked();
                           },
                           settled([] { return true; })) *
                       1e3;
        steps.found = screen->dicData() && !screen->dicData()->volist.isEmpty();
        // A cut directory finds nothing and says so.
        AlertService::instance().closeAllForTesting();
        steps.cancel = stall([&] { screen->searchBarCancelButtonClicked(); }, settled([] { return true; })) * 1e3;
        steps.leave = stall([&] { window->nav()->popToRootViewControllerAnimated(false); },
                            settled([&] { return screen.isNull(); })) *
                      1e3;
        // Whatever the screen handed on is let go before the next walk.
        bench::longestStall([] {}, [] { return true; }, 300);
        return steps;
    };
    const Steps cold = walk();

    std::vector<double> open, expand, search, cancel, leave;
    double worst = 0, worstOwn = 0;
    Steps last;
    for (auto _ : state) {
        const auto start = bench::Clock::now();
        last = walk();
        state.SetIterationTime(bench::secondsSince(start));
        open.push_back(last.open);
        expand.push_back(last.expand);
        search.push_back(last.search);
        cancel.push_back(last.cancel);
        leave.push_back(last.leave);
        worst = std::max(worst, last.worst());
        worstOwn = std::max(worstOwn, last.worstOwn);
    }
    state.counters["owners_sent"] = double(buildings) * owners;
    state.counters["owners_shown"] = last.shown;
    state.counters["last_found"] = last.found;
    // Each step's median and longest stall.
    const std::pair<const char *, const std::vector<double> *> stepsByName[] = {
        {"open", &open}, {"expand", &expand}, {"search", &search}, {"cancel", &cancel}, {"leave", &leave}};
    for (const auto &[name, values] : stepsByName) {
        state.counters[std::string(name) + "_ms"] = bench::medianOf(*values);
        state.counters[std::string(name) + "_max_ms"] = *std::max_element(values->begin(), values->end());
    }
    state.counters["worst_ms"] = worst;
    state.counters["worst_own_ms"] = worstOwn;
    // The process's peak over the memory it held before the first walk: a
    // case of its own per process (--benchmark_filter) gives its own peak.
    state.counters["peak_MB"] = double(memoryKb("VmHWM") - baselineKb) / 1024;
    state.counters["cold_open_ms"] = cold.open;
    bench::reportRatio("directory " + std::to_string(buildings) + "x" + std::to_string(owners) +
                           (empty ? " empty" : "") + ": longest UI stall / 50 ms",
                       worst / 50.0, 1.0);
    window.reset();
    UserDefaults::standard().removeObjectForKey(QStringLiteral("userInfo"));
    service.stop();
}
BENCHMARK(BM_DirectoryAtEstateSize)
    ->Args({1, 10000, 0})
    ->Args({100, 1000, 0})
    ->Args({1, 120000, 0})
    ->Args({52, 100000, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7);

}
