// Scrolling a list of 1,000 rows of mixed heights frame by frame: the table
// view with reused rows against a plain QListView showing the same texts,
// alternating passes in one run; and a cached picture answered by the image
// downloader without the network.
//
// This VM's host pauses the vCPU now and then for up to ~150 ms: a fixed
// arithmetic loop of 0.5 ms shows the same spikes, with no page faults or
// context switches, and the guest charges the pause to the running thread,
// so thread CPU time spikes as much as wall time. A frame's cost is therefore
// the median of its time over several identical passes (the same offsets in
// each); the raw wall and CPU worst frames are still reported next to it.
#include "BenchRatios.h"

#include "core/UserData.h"
#include "device/ImageDownloader.h"
#include "fakeservice/FakeService.h"
#include "patrol/VornALLLineViewController.h"
#include "viewkit/TableView.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QListView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <algorithm>
#include <ctime>
#include <functional>
#include <numeric>
#include <vector>

namespace {
constexpr int kRows = 1000;
constexpr int kStep = 12; // points per frame

double rowHeight(int row)
{
    return row % 3 == 0 ? 80 : row % 7 == 0 ? 60 : 44;
}
QString rowText(int row)
{
    return QStringLiteral("第 %1 条 报修单 · 小区 %2 栋").arg(row + 1).arg(row % 30 + 1);
}

struct Rows : TableViewDataSource
{
    int numberOfRows(TableView *, int) override { return kRows; }
    double heightForRow(TableView *, const IndexPath &ip) override { return rowHeight(ip.row); }
    TableViewCell *cellForRow(TableView *t, const IndexPath &ip) override
    {
        TableViewCell *c = t->dequeueReusableCell("row");
        if (!c)
            c = new TableViewCell("row");
        c->setText(rowText(ip.row));
        return c;
    }
};

double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Wall and thread CPU time in seconds of each frame of one pass from the top
// to the end; each frame is the scroll step and a full render of the view.
struct Pass
{
    std::vector<double> wall;
    std::vector<double> cpu;
};

Pass scrollPass(QWidget *paintTarget, double contentHeight, double viewHeight, const std::function<void(int)> &scrollTo)
{
    static QImage frame(375, 603, QImage::Format_ARGB32_Premultiplied);
    Pass pass;
    for (int y = 0; y <= contentHeight - viewHeight; y += kStep) {
        const double cpu = threadCpuSeconds();
        const auto start = bench::Clock::now();
        scrollTo(y);
        paintTarget->render(&frame);
        pass.wall.push_back(bench::secondsSince(start));
        pass.cpu.push_back(threadCpuSeconds() - cpu);
    }
    return pass;
}

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * v.size()))];
}
double median(const std::vector<double> &v)
{
    return percentile(v, 0.5);
}

// The slowest scroll position, each position timed by its median over the
// passes: a pause of the host lands on one pass, a cost of ours on all.
double worstPosition(const std::vector<Pass> &passes)
{
    double worst = 0;
    for (size_t i = 0; i < passes.front().wall.size(); ++i) {
        std::vector<double> times;
        for (const Pass &p : passes)
            times.push_back(p.wall[i]);
        worst = std::max(worst, median(times));
    }
    return worst;
}

struct Frames
{
    std::vector<Pass> passes;
    std::vector<double> wall;
    std::vector<double> cpu;
    const Pass &add(Pass p)
    {
        wall.insert(wall.end(), p.wall.begin(), p.wall.end());
        cpu.insert(cpu.end(), p.cpu.begin(), p.cpu.end());
        passes.push_back(std::move(p));
        return passes.back();
    }
    double over(double limit) const
    {
        return double(std::count_if(wall.begin(), wall.end(), [&](double f) { return f > limit; }));
    }
};

// A pass of each side, in alternating order: the pair's median frames and
// worst frames; returns our pass's total for the iteration time.
struct PassPairs
{
    bench::Pairs medians;
    bench::Pairs worsts;
    double run(const std::function<const Pass &()> &ours, const std::function<const Pass &()> &theirs)
    {
        const Pass *a = nullptr;
        const Pass *b = nullptr;
        medians.run(
            [&] {
                a = &ours();
                return median(a->wall);
            },
            [&] {
                b = &theirs();
                return median(b->wall);
            });
        worsts.add(*std::max_element(a->wall.begin(), a->wall.end()),
                   *std::max_element(b->wall.begin(), b->wall.end()));
        return std::accumulate(a->wall.begin(), a->wall.end(), 0.0);
    }
};

void BM_ScrollThousandRows(benchmark::State &state)
{
    Rows rows;
    TableView table;
    table.resize(375, 603);
    table.setDataSource(&rows);
    table.reloadData();
    table.show();

    QStandardItemModel model;
    for (int i = 0; i < kRows; ++i) {
        auto *item = new QStandardItem(rowText(i));
        item->setSizeHint(QSize(375, int(rowHeight(i))));
        model.appendRow(item);
    }
    QListView list;
    list.setModel(&model);
    list.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list.resize(375, 603);
    list.show();
    const double height = table.contentSize().height();
    auto ourStep = [&](int y) { table.setContentOffset(QPointF(0, y)); };
    auto listStep = [&](int y) { list.verticalScrollBar()->setValue(y); };
    // Warm up fonts and caches of both before measuring.
    scrollPass(&table, height, 603, ourStep);
    scrollPass(list.viewport(), height, 603, listStep);

    Frames ours, plain;
    PassPairs pairs;
    for (auto _ : state)
        state.SetIterationTime(
            pairs.run([&] { return ours.add(scrollPass(&table, height, 603, ourStep)); },
                      [&] { return plain.add(scrollPass(list.viewport(), height, 603, listStep)); }));
    const double oursMedian = median(ours.wall), plainMedian = median(plain.wall);
    const double oursWorst = worstPosition(ours.passes), plainWorst = worstPosition(plain.passes);
    state.counters["ours_median_ms"] = oursMedian * 1e3;
    state.counters["list_median_ms"] = plainMedian * 1e3;
    state.counters["ours_worst_ms"] = oursWorst * 1e3;
    state.counters["list_worst_ms"] = plainWorst * 1e3;
    state.counters["ours_p99_ms"] = percentile(ours.wall, 0.99) * 1e3;
    state.counters["list_p99_ms"] = percentile(plain.wall, 0.99) * 1e3;
    // Single frames as measured, host pauses included; a stall of ours that
    // does not stay at one position shows as more frames over 16 ms than the list's.
    state.counters["ours_worst_wall_ms"] = *std::max_element(ours.wall.begin(), ours.wall.end()) * 1e3;
    state.counters["list_worst_wall_ms"] = *std::max_element(plain.wall.begin(), plain.wall.end()) * 1e3;
    state.counters["ours_worst_cpu_ms"] = *std::max_element(ours.cpu.begin(), ours.cpu.end()) * 1e3;
    state.counters["list_worst_cpu_ms"] = *std::max_element(plain.cpu.begin(), plain.cpu.end()) * 1e3;
    state.counters["ours_over_16ms"] = ours.over(0.016);
    state.counters["list_over_16ms"] = plain.over(0.016);
    state.counters["frames"] = double(ours.wall.size());
    state.counters["cells_built"] = table.cellsCreated();
    bench::reportRatio("scroll frame median: table / QListView", pairs.medians, 1.5);
    bench::reportRatio("scroll frame worst: table / QListView", pairs.worsts, 1.5);
    bench::reportRatio("scroll worst frame / 16 ms", oursWorst / 0.016, 1.0);
}
// An odd number of passes, so that each position's median is one of its times.
BENCHMARK(BM_ScrollThousandRows)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CachedPicture(benchmark::State &state)
{
    QTemporaryDir dir;
    const QUrl url("http://127.0.0.1:9/never/reached.png"); // a closed port: any request would fail
    {
        ImageDownloader seed(dir.path());
        QImage img(200, 150, QImage::Format_RGB32);
        img.fill(Qt::red);
        QByteArray bytes;
        QBuffer b(&bytes);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "PNG");
        seed.pictureStore()->store(url, bytes);
    }
    ImageDownloader dl(dir.path());
    QObject receiver;
    int answered = 0;
    for (auto _ : state) {
        dl.clearMemoryCache(); // from disk each time
        dl.load(url, &receiver, [&](const QImage &img) { answered += img.isNull() ? 0 : 1; });
    }
    state.counters["network_requests"] = dl.networkRequestCount();
    state.counters["answered_at_once"] = double(answered) / double(state.iterations());
}
BENCHMARK(BM_CachedPicture)->Unit(benchmark::kMicrosecond);
}

// The patrol task list with 500 tasks, loaded from the fake service the way
// the screen loads them, scrolled frame by frame against a QListView showing
// the same rows at the same heights. Route names of mixed widths give rows of
// both heights; each row's height comes from one text measure made when the
// row arrives, so a frame measures nothing.
namespace {
constexpr int kTasks = 500;

std::string patrolTasksJson()
{
    const char *const routes[] = {"北门岗", "1-3号楼", "东区地下车库及南门沿线环形巡逻路线", "中心花园",
                                  "电梯机房及二次供水泵房"};
    std::string list;
    for (int i = 0; i < kTasks; ++i) {
        list += std::string(i ? "," : "") + "{\"id\":\"" + std::to_string(i) +
                "\",\"line_id\":\"L1\",\"line_name\":\"" + routes[i % 5] +
                "\",\"start\":\"08:00\",\"end\":\"09:00\",\"point_count\":6,\"checked_count\":\"" +
                std::to_string(i % 7) + "\",\"act_start\":\"1709597000\",\"act_end\":\"1709599000\",\"status\":\"" +
                std::to_string(i % 5) + "\"}";
    }
    return "{\"status\":0,\"missionList\":[" + list + "]}";
}
}

void BM_ScrollPatrolTaskList(benchmark::State &state)
{
    fake::FakeService service;
    service.answerJson("index.php/Home/Guardtour/missionList", patrolTasksJson());
    if (service.start(0) < 0) {
        state.SkipWithError("fake service cannot listen");
        return;
    }
    UserData::useHostForTesting(QString::fromStdString(service.hostPort()));

    VornALLLineViewController screen;
    screen.setTheAllLineType(2);
    screen.show();
    screen.loadViewIfNeeded();
    QElapsedTimer waited;
    waited.start();
    while (screen.lineArray().size() < kTasks && waited.elapsed() < 10000) {
        if (!screen.pageState().isLoading())
            screen.refresh();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    if (screen.lineArray().size() != kTasks) {
        state.SkipWithError("the tasks did not load");
        return;
    }
    // Let the header's pull from code end before measuring.
    while (screen.pageState().isLoading() || waited.elapsed() < 1500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    TableView *table = screen.patrolTableView();

    QStandardItemModel model;
    for (int i = 0; i < kTasks; ++i) {
        const VornDevicePatrolALLLineModel &task = screen.lineArray().at(i);
        auto *item =
            new QStandardItem(QStringLiteral("任务%1 %2 巡检数:%3/%4 计划时间：%5-%6")
                                  .arg(i + 1)
                                  .arg(task.line_name, task.checked_count, task.point_count, task.start, task.end));
        item->setSizeHint(QSize(375, int(table->rectForRow({0, i}).height())));
        model.appendRow(item);
    }
    QListView list;
    list.setModel(&model);
    list.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list.resize(375, 603);
    list.show();

    const double height = table->contentSize().height();
    auto ourStep = [&](int y) { table->setContentOffset(QPointF(0, y)); };
    auto listStep = [&](int y) { list.verticalScrollBar()->setValue(y); };
    scrollPass(table, height, 603, ourStep);
    scrollPass(list.viewport(), height, 603, listStep);

    // A reload asks every row's height again: from the measures kept per row.
    const auto reloadStart = bench::Clock::now();
    table->reloadData();
    const double reload = bench::secondsSince(reloadStart);

    Frames ours, plain;
    PassPairs pairs;
    for (auto _ : state)
        state.SetIterationTime(
            pairs.run([&] { return ours.add(scrollPass(table, height, 603, ourStep)); },
                      [&] { return plain.add(scrollPass(list.viewport(), height, 603, listStep)); }));
    const double oursMedian = median(ours.wall), plainMedian = median(plain.wall);
    const double oursWorst = worstPosition(ours.passes), plainWorst = worstPosition(plain.passes);
    state.counters["ours_median_ms"] = oursMedian * 1e3;
    state.counters["list_median_ms"] = plainMedian * 1e3;
    state.counters["ours_worst_ms"] = oursWorst * 1e3;
    state.counters["list_worst_ms"] = plainWorst * 1e3;
    state.counters["ours_over_16ms"] = ours.over(0.016);
    state.counters["list_over_16ms"] = plain.over(0.016);
    state.counters["reload_500_ms"] = reload * 1e3;
    state.counters["frames"] = double(ours.wall.size());
    state.counters["cells_built"] = table->cellsCreated();
    bench::reportRatio("patrol task list frame median: screen / QListView", pairs.medians, 1.5);
    bench::reportRatio("patrol task list frame worst: screen / QListView", pairs.worsts, 1.5);
    bench::reportRatio("patrol task list worst frame / 16 ms", oursWorst / 0.016, 1.0);
}
BENCHMARK(BM_ScrollPatrolTaskList)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
