/*
 * Two benchmarks against a local fake service that answers the report path with success. The first
 * sends a patrol report with twelve form fields and three 512 x 384 PNG photos through
 * ZepHttpRequest, and pairs it with the same multipart built by hand with QHttpMultiPart on a
 * plain QNetworkAccessManager. The second measures the UI thread's longest stall in two steps: the
 * add-image sheet receiving a 4000 x 3000 picture, then writing that picture to its cache file on
 * a thread-pool thread.
 */
#include "BenchRatios.h"
#include "UiStall.h"

#include "core/ZepHttpRequest.h"
#include "fakeservice/FakeService.h"
#include "patrol/VornScanTwoDimensionCodeHandler.h"
#include "ui/VornAddImageView.h"
#include "ui/VornTapImageView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>

namespace {

// Both benchmarks register a handler for this path on their own fake service.
const char *const kPath = "index.php/Home/Guardtour/report";

// A photo with detail, so that PNG has work to do.
QImage cameraPicture(int w, int h)
{
    // Positions come from fixed multiples taken modulo the size, so every call with the same size
    // draws the same picture. At 512 x 384 each of the 200 rectangles is 25 x 12 pixels.
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, QColor(40, 90, 160));
    g.setColorAt(1, QColor(220, 180, 90));
    p.fillRect(img.rect(), g);
    for (int i = 0; i < 200; ++i)
        p.fillRect(QRect((i * 97) % w, (i * 53) % h, w / 20, h / 30), QColor::fromHsv((i * 37) % 360, 120, 200));
    return img;
}

// Pumps events in 5 ms slices with a fixed 20 s cap and returns nothing, so a timeout simply ends
// the wait.
void spinUntil(const std::function<bool()> &done)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

const QList<QPair<QString, QString>> &fields()
{
    // One static list serves both sides of the pair, so both posts carry the same fields in the
    // same order.
    static const QList<QPair<QString, QString>> f{
        {"mid", "101"},        {"plan_id", "2199990005"}, {"point_id", "204"},
        {"line_id", "L206"},   {"date", "2024-03-05"},    {"type", "2"},
        {"phonetype", "ios"},  {"status", "1"},           {"content", "凉亭灯不亮"},
        {"lng", "121.445000"}, {"lat", "31.223101"},      {"flag", "2"},
    };
    return f;
}

double timed(const std::function<void()> &side)
{
    // Wall time of one call to the side, including the event pumping it does while waiting for its
    // reply.
    const auto start = bench::Clock::now();
    side();
    return bench::secondsSince(start);
}

void BM_ReportWithThreePhotosAgainstBareMultipart(benchmark::State &state)
{
    fake::FakeService service;
    service.handle(kPath, [](const fake::RecordedRequest &) {
        return fake::Reply{200, "application/json", R"({"status":0,"msg":"上报成功"})"};
    });
    service.start(0);
    const QString url = QStringLiteral("http://%1/%2").arg(QString::fromStdString(service.hostPort()), kPath);
    QTemporaryDir dir;
    QStringList files;
    for (int i = 0; i < 3; ++i) {
        // These names match the filename the hand-built side declares for each photo part.
        const QString path = dir.filePath(QStringLiteral("IDImageCache_%1.png").arg(i));
        cameraPicture(512, 384).save(path, "PNG");
        files << path;
    }
    QNetworkAccessManager bare;

    auto ours = [&] {
        ZepHttpRequest request(url);
        // ZepHttpRequest takes the value first and the key second.
        for (const auto &[key, value] : fields())
            request.setPostValue(value, key);
        for (int i = 0; i < 3; ++i)
            request.setFile(files.at(i), QStringLiteral("img%1").arg(i + 1));
        bool done = false;
        // Both the result callback and the failure callback end the wait, so a failed post still
        // returns.
        request.startAsynchronousWithFinished([&](const std::optional<QJsonObject> &) { done = true; },
                                              [&] { done = true; });
        spinUntil([&] { return done; });
    };
    auto plain = [&] {
        auto *multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        for (const auto &[key, value] : fields()) {
            QHttpPart part;
            part.setHeader(QNetworkRequest::ContentDispositionHeader,
                           QStringLiteral("form-data; name=\"%1\"").arg(key));
            part.setBody(value.toUtf8());
            multi->append(part);
        }
        for (int i = 0; i < 3; ++i) {
            QFile f(files.at(i));
            f.open(QIODevice::ReadOnly);
            QHttpPart part;
            part.setHeader(QNetworkRequest::ContentTypeHeader, "image/png");
            part.setHeader(
                QNetworkRequest::ContentDispositionHeader,
                QStringLiteral("form-data; name=\"img%1\"; filename=\"IDImageCache_%2.png\"").arg(i + 1).arg(i));
            part.setBody(f.readAll());
            multi->append(part);
        }
        QNetworkReply *reply = bare.post(QNetworkRequest(QUrl(url)), multi);
        // The multipart is parented to the reply only after the post, so it is deleted with the
        // reply.
        multi->setParent(reply);
        bool done = false;
        QObject::connect(reply, &QNetworkReply::finished, [&] {
            // Reads and parses the reply body so this side also does the JSON work that the
            // ZepHttpRequest side's result callback receives.
            benchmark::DoNotOptimize(QJsonDocument::fromJson(reply->readAll()));
            done = true;
        });
        spinUntil([&] { return done; });
        // The deletion runs during a later event pump, such as the next side's spin.
        reply->deleteLater();
    };
    // Warm both connections.
    ours();
    plain();
    bench::Pairs pairs;
    double bareBest = 1e9;
    for (auto _ : state)
        state.SetIterationTime(pairs.run([&] { return timed(ours); },
                                         [&] {
                                             const double t = timed(plain);
                                             // Keeps the fastest bare post seen, as well as the
                                             // medians the pairs report.
                                             bareBest = std::min(bareBest, t);
                                             return t;
                                         }));
    state.counters["ours_ms"] = pairs.oursMedian() * 1e3;
    state.counters["bare_ms"] = pairs.theirsMedian() * 1e3;
    state.counters["bare_best_ms"] = bareBest * 1e3;
    bench::reportRatio("report with three 512 px photos / bare QHttpMultiPart post", pairs, 1.2);
    service.stop();
}
BENCHMARK(BM_ReportWithThreePhotosAgainstBareMultipart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);

// A camera photo as the sheet gets it: shrunk to 512 and handed over, then
// written to its cache file by the report, all as the screen does it.
class Receiver : public VornAddImageViewDelegate
{
public:
    // The picture stays null until the sheet calls back, and the stall measurement uses that as
    // its end condition.
    void addImageViewSelectImage(const QImage &image) override { picture = image; }
    QImage picture;
};

void BM_StallShrinkingAndWritingACameraPhoto(benchmark::State &state)
{
    // Built once outside the loop, so drawing the 4000 x 3000 picture is never timed.
    const QImage camera = cameraPicture(4000, 3000);
    fake::FakeService service;
    service.handle(kPath, [](const fake::RecordedRequest &) {
        return fake::Reply{200, "application/json", R"({"status":0})"};
    });
    service.start(0);
    double worst = 0;
    for (auto _ : state) {
        QWidget screen;
        Receiver receiver;
        // Parented to the per-iteration screen widget, so each iteration starts with a new sheet
        // and deletes it at the end of the iteration.
        auto *sheet = new VornAddImageView(&screen);
        sheet->setDelegate(&receiver);
        const double shrink =
            bench::longestStall([&] { sheet->pickerDidFinish(camera); }, [&] { return !receiver.picture.isNull(); });
        VornTapImageView view(QRectF(0, 0, 40, 40));
        view.setImage(QPixmap::fromImage(receiver.picture));
        bool sent = false;
        const double write = bench::longestStall(
            [&] {
                // The photo part of the send: the write leaves the UI thread.
                VornScanTwoDimensionCodeHandler::photosOf({&view});
                // The image is captured by value, so the pool thread has its own handle. The
                // completion flag is set through a queued call to qApp, so it changes on the UI
                // thread and the stall measurement ends only once the event loop runs that call.
                QThreadPool::globalInstance()->start([&, img = receiver.picture] {
                    VornScanTwoDimensionCodeHandler::writePhoto(
                        QFileInfo(VornScanTwoDimensionCodeHandler::cacheFilePath(0)).absolutePath(), {0, img});
                    QMetaObject::invokeMethod(
                        qApp, [&] { sent = true; }, Qt::QueuedConnection);
                });
            },
            [&] { return sent; });
        // An iteration's time is the larger of the two stalls, and the reported ratio uses the
        // largest of these across iterations.
        const double both = std::max(shrink, write);
        worst = std::max(worst, both);
        // These counters are overwritten each iteration, so they show the last iteration's values.
        state.counters["shrink_stall_ms"] = shrink * 1e3;
        state.counters["write_stall_ms"] = write * 1e3;
        state.SetIterationTime(both);
    }
    bench::reportRatio("4000x3000 camera photo shrink + write: UI stall / 50 ms", worst / 0.050, 1.0);
    service.stop();
}
BENCHMARK(BM_StallShrinkingAndWritingACameraPhoto)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}
