/*
 * The entry point has two paths. Push sending, help and version run without a window. Any other
 * start shares heaps, creates the QApplication and starts the startup probe, then parses options
 * and applies screen size, camera feed, location permission and NMEA file, exiting with 2 on a bad
 * value. If another instance is already running, it is asked to show itself and this process
 * exits. Otherwise an AppDelegate launches and the event loop runs.
 */
#include "app/AppDelegate.h"
#include "app/StartOptions.h"
#include "device/CameraFeed.h"
#include "device/LocationService.h"
#include "device/OffThread.h"
#include "device/PushClient.h"
#include "device/StartupProbe.h"
#include "viewkit/DisplaySize.h"

#include "quorvel_config.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <cstring>

namespace {

// A bundled resource, used only when QUORVEL_SAMPLE is "1" and QUORVEL_NMEA_FILE is empty.
const QString kSampleNmea = QStringLiteral(":/sample/sample-estate.nmea");

// Both paths call this just after creating the application object; QSettings and QStandardPaths
// take their default locations from these names.
void nameApplication()
{
    QCoreApplication::setOrganizationName(QStringLiteral("quorvel"));
    QCoreApplication::setApplicationName(QStringLiteral("quorvel"));
    QCoreApplication::setApplicationVersion(QString::fromUtf8(QuorvelConfig::kVersion));
}

// Sending a push, the usage and the version need no window (and no
// display), so they run before any widget exists.
bool needsNoWindow(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        // Matches "--push", "--push=...", and arguments beginning "--push-file", but not
        // "--pushy".
        if (!std::strncmp(arg, "--push", 6) && (arg[6] == '\0' || arg[6] == '=' || !std::strncmp(arg + 6, "-file", 5)))
            return true;
        // Exact matches only, so "--version=1" does not count.
        for (const char *info : {"-h", "--help", "--help-all", "-?", "-v", "--version"}) {
            if (!std::strcmp(arg, info))
                return true;
        }
    }
    return false;
}

int runWithoutWindow(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    nameApplication();
    QCommandLineParser parser;
    StartOptions::describe(parser);
    parser.process(app); // exits here for the usage and the version
    if (!parser.isSet(QStringLiteral("push")) && !parser.isSet(QStringLiteral("push-file")))
        return 0;

    QString error;
    // When both options are set, --push wins; its value is sent as UTF-8, while --push-file passes
    // a path.
    const bool sent = parser.isSet(QStringLiteral("push"))
                          ? PushClient::sendPayload(parser.value(QStringLiteral("push")).toUtf8(), &error)
                          : PushClient::sendPayloadFile(parser.value(QStringLiteral("push-file")), &error);
    // Exit code 1 means the push failed, as against 2 for a bad option value in the windowed path.
    if (!sent) {
        QTextStream(stderr) << "push not delivered: " << error << '\n';
        return 1;
    }
    QTextStream(stdout) << "push delivered\n";
    return 0;
}

}

int main(int argc, char **argv)
{
    // Decided from the raw argv before any application object exists, because a QApplication would
    // need a display.
    if (needsNoWindow(argc, argv))
        return runWithoutWindow(argc, argv);

    OffThread::shareHeaps();
    QApplication app(argc, argv);
    StartupProbe::start(StartupProbe::Milestone::HubFilled);
    nameApplication();
    QCommandLineParser parser;
    StartOptions::describe(parser);
    parser.process(app);

    // An unknown screen size ends the start with code 2, before any window is created.
    if (!DisplaySize::setSizeFromText(parser.value(QStringLiteral("screen")))) {
        QTextStream(stderr) << "unknown screen size: " << parser.value(QStringLiteral("screen"))
                            << " (320x568, 375x667 or 414x736)\n";
        return 2;
    }
    if (parser.isSet(QStringLiteral("camera-feed")))
        CameraFeed::setFeedFile(parser.value(QStringLiteral("camera-feed")));
    if (parser.isSet(QStringLiteral("location"))) {
        const auto permission = LocationService::permissionFromText(parser.value(QStringLiteral("location")));
        if (!permission) {
            QTextStream(stderr) << "unknown location state: " << parser.value(QStringLiteral("location"))
                                << " (0 to 4, off or off:<0-4>)\n";
            return 2;
        }
        LocationService::setPermission(*permission);
    }
    // --nmea wins; otherwise the sample is set only when QUORVEL_SAMPLE is exactly "1" and
    // QUORVEL_NMEA_FILE is empty, and in any other case no default is set here.
    if (parser.isSet(QStringLiteral("nmea")))
        LocationService::setDefaultNmeaFile(parser.value(QStringLiteral("nmea")));
    else if (qEnvironmentVariableIsEmpty("QUORVEL_NMEA_FILE") &&
             qEnvironmentVariable("QUORVEL_SAMPLE") == QLatin1String("1"))
        LocationService::setDefaultNmeaFile(kSampleNmea);

    // One app per profile: two would share the chat store and the photo cache.
    if (PushClient::askRunningAppToShow()) {
        QTextStream(stdout) << "quorvel is already running: its window was brought forward\n";
        // Any note is printed to stderr only when it is non-empty; the exit is still 0, because
        // the running window was shown.
        if (const QString note = StartOptions::notAppliedNote(parser); !note.isEmpty())
            QTextStream(stderr) << note << '\n';
        return 0;
    }

    // Lives on main's stack for the whole event loop and is destroyed only after exec() returns.
    AppDelegate delegate;
    delegate.didFinishLaunchingWithOptions();
    return app.exec();
}
