/*
 * Declares the app's command line and reports which set-up options a start that only hands over to
 * a running instance had to drop. describe() must run on the parser before it parses. notApplied()
 * checks only the options in kSetUpOptions, and notAppliedNote() wraps what it finds into one
 * console line.
 */
#include "app/StartOptions.h"

#include <QCommandLineParser>

namespace {

// In the order --help lists them.
const char *const kSetUpOptions[] = {"screen", "nmea", "location", "camera-feed"};

}

void StartOptions::describe(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral("The staff app of the property-management service."));
    parser.addHelpOption();
    parser.addVersionOption();
    // value() returns the default 375x667 when --screen is absent, but isSet() stays false then,
    // so notApplied() never reports a default.
    parser.addOption({QStringLiteral("screen"), QStringLiteral("Phone screen size: 320x568, 375x667 or 414x736."),
                      QStringLiteral("size"), QStringLiteral("375x667")});
    parser.addOption({QStringLiteral("push"),
                      QStringLiteral("Hands one push payload (JSON) to the running app and exits."),
                      QStringLiteral("json")});
    parser.addOption({QStringLiteral("push-file"),
                      QStringLiteral("Hands the push payload in a file to the running app and exits."),
                      QStringLiteral("path")});
    parser.addOption({QStringLiteral("nmea"), QStringLiteral("Replays an NMEA log as the phone's position."),
                      QStringLiteral("file")});
    parser.addOption({QStringLiteral("location"),
                      QStringLiteral("Location permission: 0 not determined, 1 restricted, 2 denied, 3 always, "
                                     "4 when in use (the default), off, or off:<0-4> for services turned off."),
                      QStringLiteral("state")});
    parser.addOption({QStringLiteral("camera-feed"),
                      QStringLiteral("A still picture or a video file that acts as the rear camera."),
                      QStringLiteral("file")});
}

QStringList StartOptions::notApplied(const QCommandLineParser &parser)
{
    QStringList given;
    // The result follows the order of kSetUpOptions: --nmea log.txt --screen 414x736 gives
    // "--screen 414x736", then "--nmea log.txt". The push options are not listed because they are
    // what a second start delivers.
    for (const char *name : kSetUpOptions) {
        const QString option = QString::fromLatin1(name);
        if (parser.isSet(option))
            given.append(QStringLiteral("--%1 %2").arg(option, parser.value(option)));
    }
    return given;
}

QString StartOptions::notAppliedNote(const QCommandLineParser &parser)
{
    const QStringList given = notApplied(parser);
    // With no set-up option given the note is empty, so the caller can skip writing a line.
    if (given.isEmpty())
        return {};
    return QStringLiteral("options not applied (the running app keeps its own; quit it to start with them): %1")
        .arg(given.join(QStringLiteral(", ")));
}
