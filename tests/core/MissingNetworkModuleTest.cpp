#include "CoreTestSupport.h"

#include "device/DeviceModule.h"
#include "device/ImageDownloader.h"

#include <QImage>
#include <QTemporaryDir>

// Without the network module (a broken install) the app still runs: a
// request fails as a network error, once, and a picture comes back empty,
// rather than either waiting for ever. Its own suite: a process of its own,
// where nothing opened the module before.
TEST(MissingNetworkModule, ARequestFailsOnceAndAPictureComesBackEmpty)
{
    DeviceModule::setFileForTesting(DeviceModule::Module::Network,
                                    QStringLiteral("/nonexistent/quorvel/libquorvel_qtnetwork.so"));
    testsupport::LogCapture log;

    const auto outcome = runRequest(ZepHttpRequest(QStringLiteral("http://127.0.0.1:1/index.php/Manage/login")));
    EXPECT_TRUE(outcome->failed());
    EXPECT_TRUE(outcome->onMainThread);
    EXPECT_TRUE(log.any("no network module")) << log.lines.join('\n').toStdString();

    QTemporaryDir cache;
    ImageDownloader pictures(cache.path());
    EXPECT_EQ(pictures.pictureStore(), nullptr);
    QObject receiver;
    std::optional<QImage> image;
    pictures.load(QUrl("http://127.0.0.1:1/photo.png"), &receiver, [&](const QImage &i) { image = i; });
    ASSERT_TRUE(spinUntil([&] { return image.has_value(); }));
    EXPECT_TRUE(image->isNull());

    EXPECT_EQ(log.lines.filter("device module").size(), 1) << log.lines.join('\n').toStdString();
    DeviceModule::setFileForTesting(DeviceModule::Module::Network, QString());
}
