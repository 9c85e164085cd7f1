#include "support/TestSupport.h"

#include "device/CameraFeed.h"
#include "ui/TarnTool.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace {

// The camera checks with a feed file named: a readable picture is a present,
// usable rear camera; a file that cannot be read is no camera at all, and
// says so on the console.
TEST(TarnToolCamera, FeedFileStandsInForTheRearCamera)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::white);
    const QString good = dir.filePath(QStringLiteral("feed.png"));
    ASSERT_TRUE(picture.save(good));
    const QString junk = dir.filePath(QStringLiteral("feed.jpg"));
    {
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\xff\xd8 not really a picture");
    }

    const struct
    {
        QString path;
        bool camera;
    } cases[] = {
        {good, true},
        {junk, false},
        {dir.filePath(QStringLiteral("missing.png")), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(c.path));
        testsupport::LogCapture log;
        CameraFeed::setFeedFile(c.path);
        EXPECT_EQ(TarnTool::validateCamera(), c.camera);
        EXPECT_EQ(TarnTool::isSupportAVCaptureActive(), c.camera);
        EXPECT_EQ(log.any(QStringLiteral("camera feed: cannot use")), !c.camera);
    }
    CameraFeed::setFeedFile(QString());
}

}
