// Peak resident memory while hostile answers are refused: a 50 MB API answer
// (declared and chunked) and an 8000 x 8000 picture of a few hundred KB.
// Each figure is the growth of the process's peak (VmHWM, reset before each
// case) over what it held before; exits 1 when one is over its limit.
#include "core/UserData.h"
#include "core/ZepHttpRequest.h"
#include "device/ImageDownloader.h"
#include "device/Log.h"
#include "fakeservice/FakeService.h"
#include "fakeservice/PictureBomb.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

qint64 statusKib(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

void waitFor(const std::function<bool()> &done)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(5);
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    loop.exec();
}

// Growth of the peak in MiB while `run` is under way.
double peakGrowthMib(const std::function<void(std::function<void()> finished)> &run)
{
    resetPeak();
    const qint64 before = statusKib("VmRSS:");
    bool done = false;
    run([&] { done = true; });
    waitFor([&] { return done; });
    return (statusKib("VmHWM:") - before) / 1024.0;
}

}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_CACHE_HOME", (home.path() + "/cache").toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    QApplication app(argc, argv);
    Log::setSink([](const QString &) {});

    fake::FakeService service;
    if (service.start(0) < 0)
        return 2;
    UserData::useHostForTesting(QString::fromStdString(service.hostPort()));
    const QString base = QStringLiteral("http://") + QString::fromStdString(service.hostPort());

    fake::Reply declared{200, "application/json", ""};
    declared.streamBytes = 50u * 1024 * 1024;
    fake::Reply chunked = declared;
    chunked.declareLength = false;
    // 64 KB a millisecond: faster than any phone's link, slow enough that the
    // answer does not arrive whole before the app reads its first piece, as
    // it can over loopback (Qt's network thread then runs ahead of the limit).
    chunked.trickleMs = 1;
    service.answer("declared", declared);
    service.answer("chunked", chunked);
    service.answerJson("small", R"({"status":0})");
    service.answer("bomb.png", fake::Reply{200, "image/png", fake::pictureBomb(8000, 8000)});
    service.answer("ok.png", fake::Reply{200, "image/png", fake::pictureBomb(40, 30)});

    ImageDownloader pictures(home.path() + "/pictures");
    QObject receiver;
    auto request = [&](const char *path) {
        return [&, path](std::function<void()> finished) {
            ZepHttpRequest(base + "/" + path)
                .startAsynchronousWithFinished([finished](const std::optional<QJsonObject> &) { finished(); },
                                               [finished] { finished(); });
        };
    };
    auto picture = [&](const char *path) {
        return [&, path](std::function<void()> finished) {
            pictures.load(QUrl(base + "/" + path), &receiver, [finished](const QImage &) { finished(); });
        };
    };
    // Warm-up: the code paths, the connection and the decoders are loaded once.
    peakGrowthMib(request("small"));
    peakGrowthMib(picture("ok.png"));

    struct Case
    {
        const char *what;
        std::function<void(std::function<void()>)> run;
        double limitMib;
    };
    const double apiLimit = ZepHttpRequest::kMaxAnswerBytes / 1048576.0;
    const double margin = 8;
    const Case cases[] = {
        {"50 MB answer with its length declared", request("declared"), apiLimit + margin},
        {"50 MB answer, chunked", request("chunked"), apiLimit + margin},
        {"8000 x 8000 picture (refused)", picture("bomb.png"), ImageDownloader::kAllocationLimitMb + margin},
    };
    int status = 0;
    std::printf("peak memory growth while hostile answers are refused (margin %.0f MiB):\n", margin);
    for (const Case &c : cases) {
        const double growth = peakGrowthMib(c.run);
        const bool over = growth > c.limitMib;
        std::printf("  %-40s %7.1f MiB  (limit %.0f MiB)  %s\n", c.what, growth, c.limitMib, over ? "OVER" : "ok");
        status |= over ? 1 : 0;
    }
    service.stop();
    return status;
}
