#include "app/StartOptions.h"

#include <gtest/gtest.h>

#include <QCommandLineParser>

namespace {

// What a second start says of the options it drops: those that set the app
// up, with their values as given; nothing for the others or none.
TEST(StartOptions, ASecondStartNamesTheOptionsItDoesNotApply)
{
    const struct
    {
        QStringList args;
        QString note;
    } cases[] = {
        {{}, {}},
        {{"--push", "{}"}, {}},
        {{"--screen", "320x568", "--camera-feed", "/tmp/visitor code.png"},
         "options not applied (the running app keeps its own; quit it to start with them): --screen 320x568, "
         "--camera-feed /tmp/visitor code.png"},
        {{"--location=off:2", "--nmea", "walk.nmea"},
         "options not applied (the running app keeps its own; quit it to start with them): --nmea walk.nmea, "
         "--location off:2"},
        // The screen's default is not a choice.
        {{"--location", "4"},
         "options not applied (the running app keeps its own; quit it to start with them): --location 4"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QCommandLineParser parser;
        StartOptions::describe(parser);
        ASSERT_TRUE(parser.parse(QStringList{"quorvel"} + c.args)) << parser.errorText().toStdString();
        EXPECT_EQ(StartOptions::notAppliedNote(parser), c.note);
    }
}

}
