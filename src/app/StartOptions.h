#pragma once

#include <QString>
#include <QStringList>

class QCommandLineParser;

// The command line of a start: its options, and what a second start that
// only brings the running window forward says of the ones it could not apply.
namespace StartOptions {

void describe(QCommandLineParser &parser);

// The options given that set up the app itself (screen, camera, position):
// a running app keeps its own, so a second start drops them.
QStringList notApplied(const QCommandLineParser &parser);
// The line a second start writes about them; empty when there are none.
QString notAppliedNote(const QCommandLineParser &parser);

}
