#include "support/TestSupport.h"

#include "device/CameraFeed.h"
#include "device/CameraSource.h"
#include "device/DeviceModule.h"
#include "device/LocationService.h"
#include "device/MediaBackend.h"
#include "device/PhotoSource.h"
#include "device/SystemSounds.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {
using testsupport::LogCapture;
using testsupport::spinUntil;

class DeviceModuleTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        DeviceModule::setFileForTesting(DeviceModule::Module::Multimedia, QString());
        DeviceModule::setFileForTesting(DeviceModule::Module::Positioning, QString());
        CameraFeed::setFeedFile(QString());
    }
};

// Without its module file the app goes on as with no camera and no sound
// output, and says why once.
TEST_F(DeviceModuleTest, AMissingModuleIsNoDeviceWithOneLogLine)
{
    DeviceModule::setFileForTesting(DeviceModule::Module::Multimedia,
                                    QStringLiteral("/nonexistent/quorvel/libquorvel_qtmultimedia.so"));
    LogCapture log;
    EXPECT_EQ(DeviceModule::backend<MediaBackend>(), nullptr);
    EXPECT_FALSE(CameraFeed::hasRearCamera());
    EXPECT_FALSE(CameraFeed::cameraAuthorized());
    EXPECT_FALSE(PhotoSource::isAvailable(PhotoSource::Camera));
    SystemSounds::play(SystemSounds::kAlertSound);
    EXPECT_EQ(SystemSounds::history().last(), QStringLiteral("1007"));

    CameraSource camera;
    QSignalSpy failed(&camera, &CameraSource::failed);
    EXPECT_TRUE(camera.start()); // the camera opens after the tap's event
    ASSERT_TRUE(spinUntil([&] { return !failed.isEmpty(); }));
    EXPECT_EQ(failed.first().first().toString(), QStringLiteral("no camera"));
    EXPECT_FALSE(camera.isRunning());

    EXPECT_EQ(log.lines.filter(QStringLiteral("device module")).size(), 1) << qPrintable(log.lines.join('\n'));
    EXPECT_FALSE(DeviceModule::isOpen(DeviceModule::Module::Multimedia));
}

// Without the positioning module a location service has no source: it says
// so and reports a failure, as with no source at all; the camera's module
// is another file and still opens.
TEST_F(DeviceModuleTest, AMissingPositionModuleIsNoPositionSource)
{
    DeviceModule::setFileForTesting(DeviceModule::Module::Positioning,
                                    QStringLiteral("/nonexistent/quorvel/libquorvel_qtpositioning.so"));
    LogCapture log;
    for (const QString &nmea : {QString(), QStringLiteral(":/sample/sample-estate.nmea")}) {
        SCOPED_TRACE(nmea.toStdString());
        LocationService service;
        service.setNmeaFile(nmea);
        QSignalSpy failed(&service, &LocationService::didFailToLocate);
        service.start();
        ASSERT_TRUE(spinUntil([&] { return !failed.isEmpty(); }));
        EXPECT_FALSE(service.isRunning());
    }
    EXPECT_EQ(log.lines.filter(QStringLiteral("device module")).size(), 1) << qPrintable(log.lines.join('\n'));
    EXPECT_NE(DeviceModule::backend<MediaBackend>(), nullptr);
}

// The module this build made is found and opened, and it gives the backend.
TEST_F(DeviceModuleTest, TheBuiltModuleIsOpenedOnFirstUse)
{
    LogCapture log;
    MediaBackend *media = DeviceModule::backend<MediaBackend>();
    ASSERT_NE(media, nullptr) << qPrintable(log.lines.join('\n'));
    EXPECT_TRUE(DeviceModule::isOpen(DeviceModule::Module::Multimedia));
    EXPECT_EQ(DeviceModule::backend<MediaBackend>(), media);
    EXPECT_EQ(DeviceModule::detail::resolve(DeviceModule::Module::Multimedia, "quorvel_no_such_entry"), nullptr);
    EXPECT_TRUE(log.any(QStringLiteral("no quorvel_no_such_entry")));
}

}
