/*
 * Tests LocationService, which emits didUpdateLocation fixes from injected values or from
 * replaying an NMEA log, and didFailToLocate on errors, in both cases only while started. The
 * tests also cover where the log's path comes from and the process-wide permission state, which is
 * parsed from command-line text and readable from any thread. setInjectionOnlyForTesting is on
 * only while a service is being constructed and is switched off right after, so later services are
 * built normally.
 */
#include "ClientsTestSupport.h"

#include "device/LocationService.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <limits>
#include <memory>
#include <thread>

using namespace clients_test;

namespace {
struct Fix
{
    double lat;
    double lng;
};

// The list is shared with the lambda so it outlives this call. The service is the connection's
// context, so the connection ends with the service.
std::shared_ptr<QList<Fix>> collect(LocationService &s)
{
    auto fixes = std::make_shared<QList<Fix>>();
    QObject::connect(&s, &LocationService::didUpdateLocation, &s, [fixes](double lat, double lng) {
        fixes->append({lat, lng});
    });
    return fixes;
}

// The position the sample log starts at; the injection tests reuse it.
constexpr double kEstateLat = 31.22310;
constexpr double kEstateLng = 121.44500;
}

TEST(LocationService, InjectedFixesArriveOnlyWhileRunning)
{
    LocationService::setInjectionOnlyForTesting(true);
    LocationService service;
    LocationService::setInjectionOnlyForTesting(false);
    auto fixes = collect(service);

    // A fix injected before start is dropped.
    service.injectFix(1, 2);
    EXPECT_TRUE(fixes->isEmpty());
    service.start();
    EXPECT_TRUE(service.isRunning());
    service.injectFix(kEstateLat, kEstateLng);
    // A NaN latitude is not delivered, so only the first fix arrives.
    service.injectFix(std::numeric_limits<double>::quiet_NaN(), 1);
    ASSERT_EQ(fixes->size(), 1);
    EXPECT_DOUBLE_EQ(fixes->first().lat, kEstateLat);
    EXPECT_DOUBLE_EQ(fixes->first().lng, kEstateLng);
    service.stop();
    // After stop, fixes are dropped again.
    service.injectFix(kEstateLat, kEstateLng);
    EXPECT_EQ(fixes->size(), 1);
}

TEST(LocationService, ReplaysTheSampleLogFromItsTopOnEachStart)
{
    ASSERT_TRUE(QFile::exists(":/sample/sample-estate.nmea"));
    LocationService service;
    service.setNmeaFile(":/sample/sample-estate.nmea");
    auto fixes = collect(service);

    service.start();
    // The replay keeps the log's own pace (1 s apart); the timeout is only a net.
    ASSERT_TRUE(spinUntil([&] { return fixes->size() >= 2; }));
    EXPECT_NEAR((*fixes)[0].lat, kEstateLat, 1e-6);
    EXPECT_NEAR((*fixes)[0].lng, kEstateLng, 1e-6);
    // The second fix lies north-east of the first, so the replay moves through the log rather than
    // repeating one line.
    EXPECT_GT((*fixes)[1].lat, (*fixes)[0].lat);
    EXPECT_GT((*fixes)[1].lng, (*fixes)[0].lng);

    // The app stops after one fix and starts again later: the log begins anew.
    service.stop();
    // This is the index of the first fix after the restart, which must again be the log's first
    // position.
    const qsizetype before = fixes->size();
    service.start();
    ASSERT_TRUE(spinUntil([&] { return fixes->size() > before; }));
    EXPECT_NEAR((*fixes)[before].lat, kEstateLat, 1e-6);
    service.stop();
}

TEST(LocationService, UnreadableLogGivesNoFixAndALogLine)
{
    QTemporaryDir dir;
    // The environment variable is picked up by construction time: nmeaFile() already reports it
    // before start, and it is unset before the checks below.
    qputenv("QUORVEL_NMEA_FILE", dir.filePath("missing.nmea").toUtf8());
    LocationService service;
    EXPECT_EQ(service.nmeaFile(), dir.filePath("missing.nmea"));
    auto fixes = collect(service);
    LogLines log;
    // The failed start takes effect at once: isRunning is false and the log line is written by the
    // time start returns.
    service.start();
    qunsetenv("QUORVEL_NMEA_FILE");
    EXPECT_TRUE(log.any("location: cannot read NMEA log"));
    EXPECT_FALSE(service.isRunning());
    // Running the queued events shows that no fix arrives later either.
    drainEvents();
    EXPECT_TRUE(fixes->isEmpty());

    // The option wins over the environment, the service's own setting over both.
    qputenv("QUORVEL_NMEA_FILE", "/from/env.nmea");
    LocationService::setDefaultNmeaFile("/from/option.nmea");
    LocationService other;
    EXPECT_EQ(other.nmeaFile(), "/from/option.nmea");
    other.setNmeaFile("/own.nmea");
    EXPECT_EQ(other.nmeaFile(), "/own.nmea");
    LocationService::setDefaultNmeaFile({});
    qunsetenv("QUORVEL_NMEA_FILE");
}

TEST(LocationPermission, TextsOfTheCommandLine)
{
    struct Case
    {
        const char *text;
        bool valid;
        bool enabled;
        LocationService::AuthorizationStatus status;
    };
    // A text is a status number 0 to 4, "off" alone (services off, status AuthorizedWhenInUse), or
    // "off:" followed by a number, in either case. The texts 5, -1, a bare "off:", "on" and the
    // empty string give no value.
    const Case cases[] = {
        {"0", true, true, LocationService::NotDetermined},
        {"2", true, true, LocationService::Denied},
        {"4", true, true, LocationService::AuthorizedWhenInUse},
        {"off", true, false, LocationService::AuthorizedWhenInUse},
        {"OFF:1", true, false, LocationService::Restricted},
        {"5", false, true, LocationService::NotDetermined},
        {"-1", false, true, LocationService::NotDetermined},
        {"off:", false, true, LocationService::NotDetermined},
        {"on", false, true, LocationService::NotDetermined},
        {"", false, true, LocationService::NotDetermined},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto p = LocationService::permissionFromText(QString::fromLatin1(c.text));
        // Invalid text gives an empty optional, so the fields are checked only for valid cases.
        ASSERT_EQ(p.has_value(), c.valid);
        if (c.valid) {
            EXPECT_EQ(p->servicesEnabled, c.enabled);
            EXPECT_EQ(p->status, c.status);
        }
    }
}

TEST(LocationPermission, SetFromOneThreadAndReadFromAnother)
{
    LocationService::setPermission({false, LocationService::Denied});
    // The start values differ from the expected ones, so the checks prove the reader thread really
    // wrote them.
    std::atomic<int> seen{-1};
    std::atomic<bool> enabled{true};
    std::thread reader([&] {
        seen = LocationService::authorizationStatus();
        enabled = LocationService::locationServicesEnabled();
    });
    // join orders the reader's writes before the checks below.
    reader.join();
    EXPECT_EQ(seen.load(), int(LocationService::Denied));
    EXPECT_FALSE(enabled.load());
    // An empty permission brings back the default: services on, AuthorizedWhenInUse.
    LocationService::setPermission({});
    EXPECT_TRUE(LocationService::locationServicesEnabled());
    EXPECT_EQ(LocationService::authorizationStatus(), LocationService::AuthorizedWhenInUse);
}

TEST(LocationService, FailuresAreReportedAndTheServiceKeepsRunning)
{
    // An unreadable log: the start fails and says so, after the caller's turn.
    QTemporaryDir dir;
    LocationService broken;
    broken.setNmeaFile(dir.filePath("missing.nmea"));
    int failures = 0;
    QObject::connect(&broken, &LocationService::didFailToLocate, &broken, [&] { ++failures; });
    broken.start();
    EXPECT_EQ(failures, 0);
    drainEvents();
    // Exactly one report arrives for the failed start.
    EXPECT_EQ(failures, 1);

    // A failed fix leaves the service running: the next fix still arrives.
    LocationService::setInjectionOnlyForTesting(true);
    LocationService service;
    LocationService::setInjectionOnlyForTesting(false);
    auto fixes = collect(service);
    int serviceFailures = 0;
    QObject::connect(&service, &LocationService::didFailToLocate, &service, [&] { ++serviceFailures; });
    service.injectFailure();
    EXPECT_EQ(serviceFailures, 0) << "nothing while stopped";
    service.start();
    // A failure while running is reported at once, unlike the failed start, and it does not stop
    // the service.
    service.injectFailure();
    EXPECT_EQ(serviceFailures, 1);
    EXPECT_TRUE(service.isRunning());
    service.injectFix(kEstateLat, kEstateLng);
    EXPECT_EQ(fixes->size(), 1);
}
