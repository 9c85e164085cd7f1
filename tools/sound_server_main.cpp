#include "soundserver/PrivateSoundServer.h"

#include <QCoreApplication>
#include <QTimer>

#include <csignal>
#include <cstdio>

namespace {
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int)
{
    g_stop = 1;
}
}

// Runs the private sound server of the tests until Ctrl-C, for trying voice
// notes where there is no desktop: the app records a tone and plays into a
// null sink.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1) {
        std::fprintf(stderr, "usage: %s   (prints the PULSE_SERVER to run the app with)\n", argv[0]);
        return 2;
    }
    fake::PrivateSoundServer server;
    QString error;
    if (!server.start(&error)) {
        std::fprintf(stderr, "sound server: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("PULSE_SERVER=%s\n", qPrintable(server.address()));
    std::printf("microphone: a %d Hz tone; speaker: a null sink. Ctrl-C ends it.\n", fake::PrivateSoundServer::kToneHz);
    std::fflush(stdout);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &app, [&] {
        if (g_stop || !server.isRunning())
            app.quit();
    });
    watch.start(200);
    app.exec();
    server.stop();
    return 0;
}
