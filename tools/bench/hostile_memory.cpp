// Peak resident memory while hostile answers are refused: a 50 MB API answer
// (declared and chunked), an 8000 x 8000 picture of a few hundred KB, a chat
// history with a 14.7 MB voice note and a task list of 100,000 rows. Each
// figure is the growth of the process's peak (VmHWM, reset before each case)
// over what it held before, with the UI thread's longest stall meanwhile;
// exits 1 when one is over its limit. The service answers from a child
// process, so that its own copies of an answer are not counted as the app's.
#include "UiStall.h"
#include "chat/ChatDBManage.h"
#include "chat/ChatImport.h"
#include "chat/ChatWorkQueue.h"
#include "core/UserData.h"
#include "core/ZepHttpRequest.h"
#include "device/ImageDownloader.h"
#include "device/Log.h"
#include "fakeservice/FakeService.h"
#include "fakeservice/PictureBomb.h"
#include "fakeservice/VoiceBomb.h"
#include "patrol/VornDevicePatrolALLLineHandler.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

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

struct Figures
{
    double growthMib;
    double stallMs;
    // Of the longest stall: on a core, and waiting for one (the machine's
    // load, not this process's work); the rest was blocked.
    double runningMs;
    double waitingMs;
    // The longest stall less its wait for a core: what the app itself spent.
    double ownMs;
};

// Growth of the peak in MiB, and the UI thread's longest stall, while `run`
// is under way.
Figures measure(const std::function<void(std::function<void()> finished)> &run)
{
    resetPeak();
    const qint64 before = statusKib("VmRSS:");
    bool done = false;
    const bench::Stalls stalls = bench::stallsWhile([&] { run([&] { done = true; }); }, [&] { return done; });
    const bench::Stall &own = stalls.worstOwn;
    return {(statusKib("VmHWM:") - before) / 1024.0, stalls.worst.seconds * 1e3, stalls.worst.running * 1e3,
            stalls.worst.waitingForCore * 1e3, (own.seconds - own.waitingForCore) * 1e3};
}

std::string historyWithVoiceBomb()
{
    // 11 MB of AMR frames, 14.7 MB as base64: within the 16 MB answer limit.
    return R"({"status":0,"msg":"","volist":[{"id":"1","mid":"42","manage_id":"7","updatetime":"1700000000",)"
           R"("types":"2","state":"1","vod":")" +
           fake::voiceBombBase64(11u * 1024 * 1024) + R"("}]})";
}

std::string taskListOf(int rows)
{
    std::string out = R"({"status":0,"missionList":[)";
    for (int i = 0; i < rows; ++i) {
        out += (i ? "," : "") + std::string(R"({"id":")") + std::to_string(i + 1) +
               R"(","line_name":"巡检","point_count":"12","status":"1"})";
    }
    return out + "]}";
}

void serveHostileAnswers(fake::FakeService &service)
{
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
    service.answerJson("voice-bomb", historyWithVoiceBomb());
    service.answerJson("index.php/Home/Guardtour/missionList", taskListOf(100000));
}

// Starts the service in a child process that ends when this one closes
// `*alive` (or ends); the service's port, or -1.
int startServiceProcess(pid_t *child, int *alive)
{
    int portPipe[2];
    int alivePipe[2];
    if (pipe(portPipe) != 0 || pipe(alivePipe) != 0)
        return -1;
    *child = fork();
    if (*child < 0)
        return -1;
    if (*child == 0) {
        close(portPipe[0]);
        close(alivePipe[1]);
        fake::FakeService service;
        serveHostileAnswers(service);
        const int port = service.start(0);
        if (write(portPipe[1], &port, sizeof port) != sizeof port)
            _exit(2);
        char byte;
        while (read(alivePipe[0], &byte, 1) > 0) {
        }
        service.stop();
        _exit(0);
    }
    close(portPipe[1]);
    close(alivePipe[0]);
    *alive = alivePipe[1];
    int port = -1;
    if (read(portPipe[0], &port, sizeof port) != sizeof port)
        port = -1;
    close(portPipe[0]);
    return port;
}

double loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().split(' ').value(0).toDouble() : -1;
}

}

int main(int argc, char **argv)
{
    // Before any thread exists: the child only serves.
    pid_t child = -1;
    int alive = -1;
    const int port = startServiceProcess(&child, &alive);
    if (port < 0)
        return 2;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_CACHE_HOME", (home.path() + "/cache").toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    QApplication app(argc, argv);
    Log::setSink([](const QString &) {});

    const QString hostPort = QStringLiteral("127.0.0.1:%1").arg(port);
    UserData::useHostForTesting(hostPort);
    const QString base = QStringLiteral("http://") + hostPort;
    ChatDBManage store(home.path() + "/chatDBName");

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
    auto voiceBomb = [&](std::function<void()> finished) {
        ZepHttpRequest(base + "/voice-bomb")
            .startAsynchronousWithFinished(
                [&store, finished](const std::optional<QJsonObject> &answer) {
                    // What the conversation does with a fetched history.
                    const QJsonArray list = answer ? answer->value("volist").toArray() : QJsonArray();
                    ChatImport::importServerList(list, &store, [finished] {
                        // The log folded after the import, too: the fold was
                        // queued before this (waiting for the queue to be idle
                        // here, inside its own step, only timed out).
                        ChatWorkQueue::instance().submitMain(finished);
                    });
                },
                [finished] { finished(); });
    };
    auto taskList = [&](std::function<void()> finished) {
        VornDevicePatrolALLLineHandler::getDevicePatrolALLLineData(
            "2", "2024-03-05", "0",
            [finished](const HandlerResult<QList<VornDevicePatrolALLLineModel>> &) { finished(); });
    };
    // Warm-up: the code paths, the connection and the decoders are loaded once.
    measure(request("small"));
    measure(picture("ok.png"));

    struct Case
    {
        const char *what;
        std::function<void(std::function<void()>)> run;
        double limitMib;
        double stallLimitMs; // 0: not limited
    };
    const double apiLimit = ZepHttpRequest::kMaxAnswerBytes / 1048576.0;
    const double margin = 8;
    // An answer within the size limit is held as bytes until it is parsed,
    // then as its document alone (off the UI thread), and a note's text is
    // measured without a copy: the bytes and the document, twice the answer
    // limit, and no more.
    const double acceptedLimit = 2 * apiLimit;
    // What the machine's own load does to the UI thread, for the stalls below.
    auto idle = [](std::function<void()> finished) { QTimer::singleShot(1000, finished); };
    const Case cases[] = {
        {"nothing for 1 s (the machine's own stalls)", idle, margin, 0},
        {"50 MB answer with its length declared", request("declared"), apiLimit + margin, 0},
        {"50 MB answer, chunked", request("chunked"), apiLimit + margin, 0},
        {"8000 x 8000 picture (refused)", picture("bomb.png"), ImageDownloader::kAllocationLimitMb + margin, 0},
        {"14.7 MB voice note in a chat history", voiceBomb, acceptedLimit, 50},
        {"task list of 100,000 rows", taskList, acceptedLimit, 50},
    };
    int status = 0;
    std::printf("peak memory growth and longest UI stall while hostile answers are refused (margin %.0f MiB):\n",
                margin);
    for (const Case &c : cases) {
        const Figures f = measure(c.run);
        // The stall limit holds for what the app spends; a wait for a core is
        // the machine's, and is shown beside it.
        const bool over = f.growthMib > c.limitMib || (c.stallLimitMs > 0 && f.ownMs > c.stallLimitMs);
        std::printf("  %-44s %7.1f MiB  (limit %.0f MiB)  own stall %6.1f ms", c.what, f.growthMib, c.limitMib,
                    f.ownMs);
        if (c.stallLimitMs > 0)
            std::printf(" (limit %.0f ms)", c.stallLimitMs);
        std::printf("  longest %6.1f ms (%.1f on a core, %.1f waiting for one)", f.stallMs, f.runningMs, f.waitingMs);
        std::printf("  %-4s  load %.2f\n", over ? "OVER" : "ok", loadAverage());
        status |= over ? 1 : 0;
    }
    close(alive);
    int childStatus = 0;
    waitpid(child, &childStatus, 0);
    return status;
}
