// The conversation screen's costs: scrolling 1,000 mixed messages (texts with
// emoticons, voice notes, pictures, separators) frame by frame against the
// shared list's plain rows, alternating passes in one run; and how long the
// UI thread stalls while a fetched page of 20 two-minute voice notes is
// imported, and while a 120 s recording is encoded for sending, each against
// the same work done inline.
//
// As in the shared scroll benchmark, a frame's cost is the median of its time
// over several identical passes (this VM's host pauses the vCPU now and
// then), and the worst such frame is reported.
#include "BenchRatios.h"
#include "UiStall.h"

#include "chat/ChatDBManage.h"
#include "chat/ChatImport.h"
#include "chat/ChatMessageTableViewCell.h"
#include "chat/ChatWorkQueue.h"
#include "media/AmrConversion.h"
#include "media/WavFile.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/TableView.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace {

// The number of rows in both data sources, so the two lists scroll the same number of rows.
constexpr int kMessages = 1000;
// Pixels the content moves per frame.
constexpr int kStep = 12;

QByteArray voicePcm(double seconds)
{
    // For example, 120 s gives 960,000 samples.
    const int n = int(seconds * 8000);
    QByteArray out(n * 2, '\0');
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        const double t = i / 8000.0;
        // A 150 Hz pitch that swings ±30 Hz twice a second. The phase is summed so the pitch can
        // move without the wave jumping.
        phase += 2 * M_PI * (150 + 30 * std::sin(2 * M_PI * 0.5 * t)) / 8000.0;
        double v = 0;
        for (int h = 1; h <= 6; ++h)
            v += std::sin(h * phase) / h;
        // The envelope |sin(3πt)| peaks three times a second and keeps the level between 0.4 and
        // 1.0 of 3000.
        qToLittleEndian<qint16>(qint16(std::lround(3000 * v * (0.4 + 0.6 * std::fabs(std::sin(M_PI * t * 3))))),
                                out.data() + 2 * i);
    }
    return out;
}

QByteArray amrOf(double seconds)
{
    const QByteArray pcm = voicePcm(seconds);
    // Encoded through the same conversion the app uses, so the imported notes are what that
    // conversion produces.
    return encodePcmToAmr(reinterpret_cast<const uchar *>(pcm.constData()), pcm.size(), 1, 16);
}

QList<ChatRow> mixedRows()
{
    // Static, so it is built once and shared by every voice row across calls.
    static const QString voice = QString::fromLatin1((QByteArray(48, '\0') + QByteArray(16000 * 5, '\1')).toBase64());
    // Unlike `voice`, this PNG is encoded again on each call.
    const QString small = QString::fromLatin1([] {
        QImage img(240, 160, QImage::Format_RGB32);
        img.fill(QColor(200, 120, 60));
        QByteArray bytes;
        QBuffer b(&bytes);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "PNG");
        return bytes.toBase64();
    }());
    const QStringList texts{QStringLiteral("师傅您好，厨房水管又漏水了[难过]"), QStringLiteral("好的[开心]"),
                            QStringLiteral("请问大概几点能到？我下午三点以后都在家，到了给我打电话[想想][眨眼]"),
                            QStringLiteral("收到")};
    QList<ChatRow> rows;
    for (int i = 0; i < kMessages; ++i) {
        ChatInfo info;
        // Every third message, from index 0, gets state "2"; the rest get "1".
        info.strState = i % 3 ? "1" : "2";
        info.strTime = QString::number(1700000000 + 60 * i);
        // Within each run of 7: index 0 gets type "4", index 3 a 5 s voice row, index 5 a picture,
        // and the other four are texts. Over 1,000 messages that makes 143 of each non-text type,
        // since indices 0 to 994 give 143 full runs.
        switch (i % 7) {
        case 0:
            info.strMessageType = "4";
            break;
        case 3:
            info.strMessageType = "2";
            info.strAudio = voice;
            info.strAudioDuration = "5";
            break;
        case 5:
            info.strMessageType = "3";
            info.strSmallImage = small;
            break;
        default:
            info.strMessageType = "1";
            info.strContent = texts[i % texts.size()];
        }
        // Each row is built here, once, so heightForRow only reads a stored height and scrolling
        // never rebuilds a row.
        rows.append(ChatRow::rowFor(info));
    }
    return rows;
}

struct ChatRows : TableViewDataSource
{
    QList<ChatRow> rows = mixedRows();
    int numberOfRows(TableView *, int) override { return int(rows.size()); }
    double heightForRow(TableView *, const IndexPath &ip) override { return rows[ip.row].height; }
    TableViewCell *cellForRow(TableView *t, const IndexPath &ip) override
    {
        // The static_cast relies on only this source putting cells under that identifier into this
        // table.
        auto *c =
            static_cast<ChatMessageTableViewCell *>(t->dequeueReusableCell(ChatMessageTableViewCell::kReuseIdentifier));
        if (!c)
            c = new ChatMessageTableViewCell;
        // The width 375 matches the table's width.
        c->refresh(rows[ip.row], ip.row, {QString(), QString()}, 375);
        return c;
    }
};

// The shared list benchmark's rows: plain cells painting one text.
struct PlainRows : TableViewDataSource
{
    int numberOfRows(TableView *, int) override { return kMessages; }
    double heightForRow(TableView *, const IndexPath &ip) override
    {
        // Multiples of 3 come first: row 21 gets 80, row 7 gets 60 and row 8 gets 44.
        return ip.row % 3 == 0 ? 80 : ip.row % 7 == 0 ? 60 : 44;
    }
    TableViewCell *cellForRow(TableView *t, const IndexPath &ip) override
    {
        TableViewCell *c = t->dequeueReusableCell("row");
        if (!c)
            c = new TableViewCell("row");
        c->setText(QStringLiteral("第 %1 条 报修单 · 小区 %2 栋").arg(ip.row + 1).arg(ip.row % 30 + 1));
        return c;
    }
};

// Each frame: the scroll step and a full render; times per position.
std::vector<double> pass(TableView &table)
{
    // Static and sized like the tables, so no image is allocated inside a timed frame.
    static QImage frame(375, 603, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> times;
    // The loop stops at the largest multiple of kStep that does not pass the scroll range. Each
    // frame's time covers both the offset change and the render.
    const double end = table.contentSize().height() - table.height();
    for (int y = 0; y <= end; y += kStep) {
        const auto start = bench::Clock::now();
        table.setContentOffset(QPointF(0, y));
        table.render(&frame);
        times.push_back(bench::secondsSince(start));
    }
    return times;
}

// For each scroll position, takes the median across passes, then the worst of those medians. For
// example, times of 3, 4, 9, 4 and 5 ms at one position sort to give 4 ms, so a single 9 ms spike
// does not count. The number of positions comes from the first pass, and `passes` must not be
// empty.
double worstMedian(const std::vector<std::vector<double>> &passes)
{
    double worst = 0;
    for (size_t i = 0; i < passes.front().size(); ++i) {
        std::vector<double> t;
        for (const auto &p : passes)
            if (i < p.size())
                t.push_back(p[i]);
        std::sort(t.begin(), t.end());
        worst = std::max(worst, t[t.size() / 2]);
    }
    return worst;
}

// The mean over every frame of every pass, or 0 when there are none.
double meanOf(const std::vector<std::vector<double>> &passes)
{
    double sum = 0;
    size_t n = 0;
    for (const auto &p : passes)
        for (double t : p) {
            sum += t;
            ++n;
        }
    return n ? sum / double(n) : 0;
}

void BM_ScrollThousandMixedMessages(benchmark::State &state)
{
    // Set before ChatRows is constructed on the next line, because its member initializer builds
    // the rows.
    DisplaySize::setSize({375, 667});
    ChatRows chatRows;
    PlainRows plainRows;
    TableView chat, plain;
    // Both tables get the same size and settings, so only the rows differ between them.
    for (TableView *t : {&chat, &plain}) {
        t->resize(375, 603);
        t->setSeparatorsVisible(false);
        t->show();
    }
    chat.setDataSource(&chatRows);
    plain.setDataSource(&plainRows);
    chat.reloadData();
    plain.reloadData();
    std::vector<std::vector<double>> chatPasses, plainPasses;
    bench::Pairs means;
    // Keeps the whole pass for worstMedian and returns that pass's mean frame, which is the figure
    // the pair compares.
    auto meanFrame = [](std::vector<std::vector<double>> &passes, std::vector<double> times) {
        passes.push_back(std::move(times));
        return meanOf({passes.back()});
    };
    for (auto _ : state) {
        means.run([&] { return meanFrame(chatPasses, pass(chat)); },
                  [&] { return meanFrame(plainPasses, pass(plain)); });
        // The iteration time is the chat pass's total frame time, from the pass just stored.
        state.SetIterationTime(std::accumulate(chatPasses.back().begin(), chatPasses.back().end(), 0.0));
    }
    const double chatWorst = worstMedian(chatPasses);
    const double plainWorst = worstMedian(plainPasses);
    state.counters["chat_worst_frame_ms"] = chatWorst * 1e3;
    state.counters["list_worst_frame_ms"] = plainWorst * 1e3;
    state.counters["chat_mean_frame_ms"] = meanOf(chatPasses) * 1e3;
    state.counters["list_mean_frame_ms"] = meanOf(plainPasses) * 1e3;
    bench::reportRatio("chat scroll: worst frame / 16 ms", chatWorst / 0.016, 1.0);
    // The per-pair ratio of mean frames, with the two passes' order alternating; it is held to
    // 1.5.
    bench::reportRatio("chat scroll: mean frame / shared list's", means, 1.5);
    chat.setDataSource(nullptr);
    plain.setDataSource(nullptr);
}
// Five passes per side, an odd count, so each position's median is one actual pass.
BENCHMARK(BM_ScrollThousandMixedMessages)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

QJsonArray twentyVoiceNotes()
{
    // One 120 s note, encoded once and shared by all 20 entries.
    static const QString note = QString::fromLatin1(amrOf(120).toBase64());
    QJsonArray list;
    // Ids 100 to 119, one second apart, all with mid 42 and manage_id 77: the same pair read back
    // at 488 and at 501.
    for (int i = 0; i < 20; ++i)
        list.append(QJsonObject{{"id", QString::number(100 + i)},
                                {"mid", "42"},
                                {"manage_id", "77"},
                                {"updatetime", QString::number(1700000000 + i)},
                                {"types", "2"},
                                {"vod", note},
                                {"state", "1"}});
    return list;
}

// Takes the upper of the two middle values when the count is even, unlike bench::medianOf, which
// averages them. Returns 0 on empty input.
double medianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The host of this VM pauses it now and then (see the shared scroll
// benchmark): the longest stall of each run counts by its median over runs.
void BM_StallImportingTwentyTwoMinuteNotes(benchmark::State &state)
{
    const QJsonArray list = twentyVoiceNotes();
    std::vector<double> runs;
    double ours = 0, inline_ = 0;
    for (auto _ : state) {
        // A fresh directory and two fresh stores each iteration, so every import starts from
        // empty.
        QTemporaryDir dir;
        ChatDBManage a(dir.filePath("a")), b(dir.filePath("b"));
        bool finished = false;
        const double o = bench::longestStall(
            [&] {
                // The import first, then, from its callback, a read of the newest page submitted
                // to the work queue. `finished` is set only in the step that the job returns, so
                // this side runs until that step has handled a row.
                ChatImport::importServerList(list, &a, [&] {
                    // What the screen shows next: the newest page, read as it reads it.
                    const QString path = a.path();
                    ChatWorkQueue::instance().submit([&finished, path]() -> ChatWorkQueue::Apply {
                        const ChatDBManage::PageRead read = ChatDBManage::readPage(path, 42, 77, 0);
                        return [&finished, read] {
                            benchmark::DoNotOptimize(ChatRow::rowFor(read.rows.value_or(QList<ChatInfo>()).last()));
                            finished = true;
                        };
                    });
                });
            },
            [&] { return finished; });
        runs.push_back(o);
        // The same rows and a page read done directly on this thread, so the done check is always
        // true at once.
        const double i = bench::longestStall(
            [&] {
                b.addChatRecordList(list);
                benchmark::DoNotOptimize(b.searchChatRecordWithSend(42, 77, 1));
            },
            [] { return true; });
        ours = std::max(ours, o);
        inline_ = std::max(inline_, i);
        // The iteration time is the queued path's stall. The inline figure is only reported.
        state.SetIterationTime(o);
    }
    // The same loop with nothing to do: what this machine's load alone costs.
    bool over = false;
    // An empty job that runs until a 1.5 s timer fires, showing the stalls the machine's load
    // alone causes.
    QTimer::singleShot(1500, [&] { over = true; });
    state.counters["idle_stall_ms"] = bench::longestStall([] {}, [&] { return over; }) * 1e3;
    state.counters["stall_median_ms"] = medianOf(runs) * 1e3;
    state.counters["stall_worst_ms"] = ours * 1e3;
    state.counters["inline_stall_ms"] = inline_ * 1e3;
    // The median run's stall against 50 ms, held to 1.0.
    bench::reportRatio("import of 20 two-minute notes: UI stall (median run) / 50 ms", medianOf(runs) / 0.050, 1.0);
}
BENCHMARK(BM_StallImportingTwentyTwoMinuteNotes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StallEncodingATwoMinuteRecording(benchmark::State &state)
{
    const QByteArray pcm = voicePcm(120);
    // The WAV is built once before the loop, so building it is never part of a measured stall.
    const QByteArray wav = pcmWavHeader(8000, 1, 16, quint32(pcm.size())) + pcm;
    double ours = 0, inline_ = 0;
    for (auto _ : state) {
        bool finished = false;
        const double o = bench::longestStall(
            [&] {
                // The encode runs inside the submitted job. The returned step base64s the result
                // and sets `finished`, so both happen inside the measured span.
                ChatWorkQueue::instance().submit([&finished, wav]() -> ChatWorkQueue::Apply {
                    QStringList log;
                    const auto amr = encodeCafToAmr(wav, 1, 16, &log);
                    return [&finished, amr] {
                        benchmark::DoNotOptimize(QString::fromLatin1(amr.value_or(QByteArray()).toBase64()));
                        finished = true;
                    };
                });
            },
            [&] { return finished; });
        const double i =
            bench::longestStall([&] { benchmark::DoNotOptimize(encodeCafToAmr(wav, 1, 16)); }, [] { return true; });
        ours = std::max(ours, o);
        inline_ = std::max(inline_, i);
        state.SetIterationTime(o);
    }
    state.counters["stall_ms"] = ours * 1e3;
    state.counters["inline_stall_ms"] = inline_ * 1e3;
    bench::reportRatio("send of a 120 s recording: UI stall / 50 ms", ours / 0.050, 1.0);
}
// Three iterations, each measuring the queued and the inline encode once.
BENCHMARK(BM_StallEncodingATwoMinuteRecording)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}
