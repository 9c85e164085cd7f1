#include "support/Code39.h"
#include "support/TestSupport.h"

#include "CodePictures.h"
#include "device/CameraFeed.h"
#include "device/CameraSink.h"
#include "device/CameraSource.h"
#include "device/CodeScanner.h"
#include "device/Ticker.h"
#include "device/ZbarDecoder.h"
#include "fakeservice/SamplePatrol.h"
#include "viewkit/VideoPreview.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QWidget>
#include <QtEndian>

#include <cstring>

namespace {
using testsupport::LogCapture;
using testsupport::spinUntil;

// Long enough for a still feed to show many frames (30 a second).
constexpr int kQuietMs = 600;

QImage qrScene(const QString &text, QSize page = {640, 480})
{
    const QImage code = CodePictures::qrCode(text, 6);
    return CodePictures::onPage(code, page, {(page.width() - code.width()) / 2, (page.height() - code.height()) / 2});
}

// Paper with writing and shapes on it but no code.
QImage plainScene()
{
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(QColor(236, 232, 220));
    QPainter p(&image);
    p.setPen(Qt::black);
    p.setFont(QFont(QStringLiteral("Sans"), 22));
    p.drawText(QRect(40, 40, 560, 200), Qt::TextWordWrap, QStringLiteral("巡更点 P-0101 North gate, lamp post 3"));
    p.fillRect(100, 280, 160, 120, QColor(40, 40, 40));
    p.drawEllipse(QPoint(440, 340), 80, 60);
    return image;
}

// A Motion-JPEG AVI of the pictures at `fps`, the simplest video file a
// media back end plays.
QByteArray mjpegAvi(const QList<QImage> &pictures, int fps)
{
    const QSize size = pictures.first().size();
    QList<QByteArray> frames;
    for (const QImage &picture : pictures) {
        QByteArray jpeg;
        QBuffer b(&jpeg);
        b.open(QIODevice::WriteOnly);
        picture.convertToFormat(QImage::Format_RGB32).save(&b, "JPEG", 90);
        if (jpeg.size() % 2)
            jpeg.append('\0');
        frames << jpeg;
    }
    auto u32 = [](QByteArray &out, quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    };
    auto u16 = [](QByteArray &out, quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        out.append(b, 2);
    };
    auto chunk = [&](const char *id, const QByteArray &body) {
        QByteArray c(id, 4);
        u32(c, quint32(body.size()));
        return c + body;
    };
    auto list = [&](const char *type, const QByteArray &body) { return chunk("LIST", QByteArray(type, 4) + body); };
    const quint32 n = quint32(frames.size());
    const quint32 w = quint32(size.width());
    const quint32 h = quint32(size.height());

    QByteArray avih;
    for (quint32 v : {quint32(1000000 / fps), 0u, 0u, 0x10u, n, 0u, 1u, 1u << 20, w, h, 0u, 0u, 0u, 0u})
        u32(avih, v);
    QByteArray strh("vidsMJPG", 8);
    u32(strh, 0);
    u16(strh, 0);
    u16(strh, 0);
    for (quint32 v : {0u, 1u, quint32(fps), 0u, n, 1u << 20, 0xffffffffu, 0u})
        u32(strh, v);
    for (quint16 v : {quint16(0), quint16(0), quint16(w), quint16(h)})
        u16(strh, v);
    QByteArray strf;
    u32(strf, 40);
    u32(strf, w);
    u32(strf, h);
    u16(strf, 1);
    u16(strf, 24);
    strf.append("MJPG", 4);
    for (quint32 v : {w * h * 3, 0u, 0u, 0u, 0u})
        u32(strf, v);

    QByteArray movi;
    QByteArray idx;
    for (const QByteArray &jpeg : frames) {
        idx.append("00dc", 4);
        u32(idx, 0x10);
        u32(idx, quint32(4 + movi.size()));
        u32(idx, quint32(jpeg.size()));
        movi += chunk("00dc", jpeg);
    }
    const QByteArray body =
        QByteArray("AVI ", 4) +
        list("hdrl", chunk("avih", avih) + list("strl", chunk("strh", strh) + chunk("strf", strf))) +
        list("movi", movi) + chunk("idx1", idx);
    return chunk("RIFF", body);
}

// Feeds, settings and temporary files of one test; the feed is cleared after.
class CodeScannerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Ticker::setManual(false);
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override
    {
        CameraFeed::setFeedFile(QString());
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }

    QString save(const QImage &image, const QString &name)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path)) << qPrintable(path);
        return path;
    }

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    QTemporaryDir dir;
};

// The still feed: exactly one report per start, with the symbol's text; the
// preview shows the frames.
TEST_F(CodeScannerTest, QrPictureFeedReportsItsTextOnce)
{
    CameraFeed::setFeedFile(save(qrScene(QStringLiteral("XG-001")), QStringLiteral("qr.png")));
    ASSERT_EQ(CameraFeed::kind(), CameraFeed::Kind::Still);
    EXPECT_TRUE(CameraFeed::hasRearCamera());
    EXPECT_TRUE(CameraFeed::cameraAuthorized());

    QWidget screen;
    screen.resize(375, 667);
    CodeScanner scanner;
    auto *preview = new VideoPreview(&screen);
    preview->follow(scanner.sink());
    preview->setGeometry(0, 64, 375, 603);
    screen.show();
    QSignalSpy found(&scanner, &CodeScanner::codeFound);
    QSignalSpy failed(&scanner, &CodeScanner::cameraFailed);

    ASSERT_TRUE(scanner.start());
    EXPECT_TRUE(scanner.isRunning());
    ASSERT_TRUE(spinUntil([&] { return found.count() > 0; }));
    QTest::qWait(kQuietMs);
    ASSERT_EQ(found.count(), 1);
    EXPECT_EQ(found.at(0).at(0).toString(), QStringLiteral("XG-001"));
    EXPECT_TRUE(failed.isEmpty());

    // The preview draws the feed: the QR's dark modules show in its middle.
    ASSERT_TRUE(spinUntil([&] { return !preview->image().isNull(); }));
    const QImage shown = preview->grab().toImage();
    const QImage middle = shown.copy(shown.width() / 2 - 60, shown.height() / 2 - 60, 120, 120);
    int dark = 0;
    for (int y = 0; y < middle.height(); ++y)
        for (int x = 0; x < middle.width(); ++x)
            dark += qGray(middle.pixel(x, y)) < 80;
    EXPECT_GT(dark, 120 * 120 / 5);
    EXPECT_LT(dark, 120 * 120 * 4 / 5);

    // A stopped scanner reports nothing; started again, it does not report
    // the code that stayed in front of it.
    scanner.stop();
    EXPECT_FALSE(scanner.isRunning());
    ASSERT_TRUE(scanner.start());
    QTest::qWait(kQuietMs);
    EXPECT_EQ(found.count(), 1);
    EXPECT_EQ(scanner.lastReported(), QStringLiteral("XG-001"));
}

// Each symbology the scanner reads, drawn here from its encoding tables.
TEST_F(CodeScannerTest, ReadsEachSymbologyFromTheFeed)
{
    struct Case
    {
        const char *name;
        QImage code;
        QString text;
    };
    const Case cases[] = {
        {"QR Code", CodePictures::qrCode(QStringLiteral("巡更点 SB-003"), 5), QStringLiteral("巡更点 SB-003")},
        {"EAN-13", CodePictures::ean13(QStringLiteral("690123456789")), QStringLiteral("6901234567892")},
        {"EAN-13, leading 0", CodePictures::ean13(QStringLiteral("0012345678905")), QStringLiteral("0012345678905")},
        {"EAN-8", CodePictures::ean8(QStringLiteral("9638507")), QStringLiteral("96385074")},
        {"Code 128", CodePictures::code128(QStringLiteral("XG-004/a b")), QStringLiteral("XG-004/a b")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.code.isNull());
        const QImage page = CodePictures::onPage(c.code, {640, 480}, {(640 - c.code.width()) / 2, 150});
        CameraFeed::setFeedFile(save(page, QStringLiteral("code.png")));
        CodeScanner scanner;
        QSignalSpy found(&scanner, &CodeScanner::codeFound);
        ASSERT_TRUE(scanner.start());
        ASSERT_TRUE(spinUntil([&] { return found.count() > 0; }));
        EXPECT_EQ(found.at(0).at(0).toString(), c.text);
    }
}

// The patrol labels' set reads its four symbologies and no other; the
// visitor reader's (zbar's defaults) reads those and Code 39 too.
TEST(ZbarDecoderSymbols, EachSetReadsItsSymbologies)
{
    const struct
    {
        const char *name;
        QImage code;
        QString text;
        bool label;
    } cases[] = {
        {"QR Code", CodePictures::qrCode(QStringLiteral("135790"), 5), QStringLiteral("135790"), true},
        {"EAN-13", CodePictures::ean13(QStringLiteral("690123456789")), QStringLiteral("6901234567892"), true},
        {"EAN-8", CodePictures::ean8(QStringLiteral("9638507")), QStringLiteral("96385074"), true},
        {"Code 128", CodePictures::code128(QStringLiteral("135790")), QStringLiteral("135790"), true},
        {"Code 39", testsupport::code39(QStringLiteral("135790")), QStringLiteral("135790"), false},
        {"Code 39, letters", testsupport::code39(QStringLiteral("FK-2024 A")), QStringLiteral("FK-2024 A"), false},
    };
    ZbarDecoder labels(ZbarDecoder::Symbols::Labels);
    ZbarDecoder defaults(ZbarDecoder::Symbols::Defaults);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.code.isNull());
        const GreyImage grey =
            ZbarDecoder::greyFromImage(CodePictures::onPage(c.code, {640, 480}, {(640 - c.code.width()) / 2, 150}));
        EXPECT_EQ(defaults.decode(grey), std::optional<QString>(c.text));
        EXPECT_EQ(labels.decode(grey), c.label ? std::optional<QString>(c.text) : std::nullopt);
    }
    EXPECT_TRUE(testsupport::code39(QStringLiteral("a*b")).isNull());
}

// Codes the scanner is not set to read, and paper without a code, report
// nothing.
TEST_F(CodeScannerTest, PictureWithoutAReadableSymbolReportsNothing)
{
    const QImage eanWithBadCheck = [] {
        // The EAN-13 of 690123456789 with its check digit's bars from a 3.
        QImage good = CodePictures::ean13(QStringLiteral("6901234567892"));
        const QImage other = CodePictures::ean13(QStringLiteral("6901234567885"));
        QImage mixed = good;
        const int from = good.width() - (11 + 3 + 7) * 2;
        QPainter(&mixed).drawImage(from, 0, other.copy(from, 0, 7 * 2, other.height()));
        return mixed;
    }();
    ASSERT_EQ(CodePictures::ean13(QStringLiteral("6901234567885")).isNull(), false);
    const struct
    {
        const char *name;
        QImage picture;
    } cases[] = {
        {"plain paper", plainScene()},
        {"EAN-13 with a wrong check digit", CodePictures::onPage(eanWithBadCheck, {640, 480}, {150, 150})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CameraFeed::setFeedFile(save(c.picture, QStringLiteral("nothing.png")));
        CodeScanner scanner;
        QSignalSpy found(&scanner, &CodeScanner::codeFound);
        ASSERT_TRUE(scanner.start());
        QTest::qWait(kQuietMs);
        EXPECT_EQ(found.count(), 0);
        EXPECT_TRUE(scanner.isRunning());
    }
}

// After a report the scanner waits; resume() lets the same code through again.
// After a report the same code is read again only once it has been out of
// sight for 1.5 s of scanning; another code at once. Frames are handed to
// the sink one by one, on manual time.
TEST_F(CodeScannerTest, TheSameCodeIsReadAgainOnlyAfterItWasOutOfSight)
{
    CameraFeed::setFeedFile(save(plainScene(), QStringLiteral("plain.png")));
    Ticker::setManual(true);
    CodeScanner scanner;
    QSignalSpy found(&scanner, &CodeScanner::codeFound);
    ASSERT_TRUE(scanner.start());
    // Only the frames handed over below: the feed's own stop.
    scanner.source()->stop();
    auto show = [&](const QImage &picture) {
        scanner.sink()->setFrame(CameraFrame::fromImage(picture));
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    };
    const QImage a = qrScene(QStringLiteral("SB-002")), b = qrScene(QStringLiteral("XG-004")), none = plainScene();

    struct Step
    {
        const char *what;
        const QImage *picture;
        int advanceMs; // before the frame
        bool resumeFirst;
        int reports; // in all, after the frame
    };
    const Step steps[] = {
        {"the first code", &a, 0, false, 1},
        {"held after resume", &a, 100, true, 1},
        {"held 2 s on", &a, 2000, false, 1},
        {"gone", &none, 100, false, 1},
        {"back too soon", &a, 1000, false, 1},
        {"gone again", &none, 100, false, 1},
        {"still gone", &none, 1000, false, 1},
        {"back after 1.5 s out of sight", &a, 500, false, 2},
        {"another code while paused", &b, 100, false, 2},
        {"another code after resume", &b, 0, true, 3},
        {"the first again, at once", &a, 0, true, 4},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        if (step.resumeFirst)
            scanner.resume();
        Ticker::advance(step.advanceMs);
        show(*step.picture);
        EXPECT_EQ(found.count(), step.reports);
    }
    EXPECT_EQ(found.last().first().toString(), QStringLiteral("SB-002"));

    // Out of sight counts only while scanning: stopped for 5 s, the code in
    // front of the camera again is not reported.
    scanner.resume();
    scanner.stop();
    Ticker::advance(5000);
    ASSERT_TRUE(scanner.start());
    scanner.source()->stop();
    show(a);
    EXPECT_EQ(found.count(), 4);
    Ticker::setManual(false);
}

// A feed file that cannot be used: a clear console line, no camera for the
// checks, and a scanner that fails to start.
TEST_F(CodeScannerTest, UnusableFeedFileMeansNoCamera)
{
    // A PNG header claiming 20000 x 20000 pixels.
    QByteArray huge;
    {
        QImage small(8, 8, QImage::Format_RGB32);
        small.fill(Qt::white);
        QBuffer b(&huge);
        b.open(QIODevice::WriteOnly);
        small.save(&b, "PNG");
        qToBigEndian<quint32>(20000, huge.data() + 16);
        qToBigEndian<quint32>(20000, huge.data() + 20);
        // The header's CRC-32 covers its type and fields (bytes 12 to 28).
        quint32 crc = 0xffffffffu;
        for (int i = 12; i < 29; ++i) {
            crc ^= uchar(huge.at(i));
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
        qToBigEndian<quint32>(~crc, huge.data() + 29);
    }
    QByteArray truncated;
    {
        QBuffer b(&truncated);
        b.open(QIODevice::WriteOnly);
        qrScene(QStringLiteral("XG-001")).save(&b, "PNG");
        truncated.truncate(truncated.size() / 3);
    }
    const struct
    {
        const char *name;
        QString path;
        QString why;
    } cases[] = {
        {"missing", dir.filePath(QStringLiteral("absent.png")), QStringLiteral("no readable file")},
        {"a folder", dir.path(), QStringLiteral("no readable file")},
        {"text", writeFile(QStringLiteral("notes.png"), "these are not pixels\n"),
         QStringLiteral("neither a picture nor a video")},
        {"truncated picture", writeFile(QStringLiteral("cut.png"), truncated), QString()},
        {"20000 x 20000", writeFile(QStringLiteral("huge.png"), huge), QStringLiteral("larger than")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        CameraFeed::setFeedFile(c.path);
        EXPECT_EQ(CameraFeed::kind(), CameraFeed::Kind::Unreadable);
        EXPECT_FALSE(CameraFeed::hasRearCamera());
        EXPECT_FALSE(CameraFeed::cameraAuthorized());
        ASSERT_EQ(log.lines.size(), 1);
        EXPECT_TRUE(log.lines.first().startsWith(QStringLiteral("camera feed: cannot use \"") + c.path + u'"'))
            << qPrintable(log.lines.first());
        EXPECT_TRUE(log.lines.first().contains(c.why)) << qPrintable(log.lines.first());

        CodeScanner scanner;
        QSignalSpy failed(&scanner, &CodeScanner::cameraFailed);
        EXPECT_FALSE(scanner.start());
        EXPECT_FALSE(scanner.isRunning());
        ASSERT_EQ(failed.count(), 1);
        EXPECT_TRUE(failed.at(0).at(0).toString().contains(c.path));
    }
    // Naming no feed again leaves the machine's own cameras to the checks.
    CameraFeed::setFeedFile(QString());
    EXPECT_EQ(CameraFeed::kind(), CameraFeed::Kind::None);
    EXPECT_TRUE(CameraFeed::error().isEmpty());
}

// A large but acceptable still is shrunk to the frame limit and still read.
TEST_F(CodeScannerTest, LargeStillIsScaledToTheFrameLimit)
{
    const QImage code = CodePictures::qrCode(QStringLiteral("XG-006"), 40);
    CameraFeed::setFeedFile(save(CodePictures::onPage(code, {6000, 1500}, {1000, 100}), QStringLiteral("big.png")));
    ASSERT_EQ(CameraFeed::kind(), CameraFeed::Kind::Still);
    EXPECT_EQ(CameraFeed::stillPicture().size(), QSize(4096, 1024));
    CodeScanner scanner;
    QSignalSpy found(&scanner, &CodeScanner::codeFound);
    ASSERT_TRUE(scanner.start());
    ASSERT_TRUE(spinUntil([&] { return found.count() > 0; }));
    EXPECT_EQ(found.at(0).at(0).toString(), QStringLiteral("XG-006"));
}

// Frames over the limit (outside input) are dropped with one console line;
// the next frame of a fair size is read.
TEST_F(CodeScannerTest, OversizedFramesAreRefused)
{
    CodeScanner scanner;
    LogCapture log;
    QSignalSpy found(&scanner, &CodeScanner::codeFound);
    // No camera on this machine: drive the sink directly, as a camera would.
    CameraFeed::setFeedFile(save(plainScene(), QStringLiteral("plain.png")));
    ASSERT_TRUE(scanner.start());

    for (QSize size : {QSize(4097, 400), QSize(400, 5000)}) {
        const QImage big = CodePictures::onPage(CodePictures::qrCode(QStringLiteral("XG-002"), 8), size, {10, 10});
        scanner.sink()->setFrame(CameraFrame::fromImage(big));
    }
    QTest::qWait(300);
    EXPECT_EQ(found.count(), 0);
    EXPECT_EQ(log.lines.filter(QStringLiteral("larger than 4096 on a side; not read")).size(), 1)
        << qPrintable(log.lines.join('\n'));

    const QImage fair = qrScene(QStringLiteral("XG-002"));
    ASSERT_TRUE(spinUntil([&] {
        scanner.sink()->setFrame(CameraFrame::fromImage(fair));
        return found.count() > 0;
    }));
    EXPECT_EQ(found.at(0).at(0).toString(), QStringLiteral("XG-002"));

    // The decoder keeps its own limit too.
    EXPECT_TRUE(ZbarDecoder::greyFromImage(QImage(16, 4097, QImage::Format_Grayscale8)).isNull());
}

// Frames that arrive while one is decoded are dropped, not queued.
TEST_F(CodeScannerTest, FramesArrivingDuringADecodeAreDropped)
{
    CameraFeed::setFeedFile(save(plainScene(), QStringLiteral("plain.png")));
    CodeScanner scanner;
    QSignalSpy found(&scanner, &CodeScanner::codeFound);
    ASSERT_TRUE(scanner.start());
    // A large busy frame without a code keeps the decoder a while; the codes
    // that arrive meanwhile must be gone, not read after it.
    const QImage busy = plainScene().scaled(2048, 2048);
    const QImage code = qrScene(QStringLiteral("dropped"));
    scanner.sink()->setFrame(CameraFrame::fromImage(busy));
    ASSERT_GE(QThreadPool::globalInstance()->activeThreadCount(), 1);
    for (int i = 0; i < 5; ++i)
        scanner.sink()->setFrame(CameraFrame::fromImage(code));
    QThreadPool::globalInstance()->waitForDone();
    QTest::qWait(kQuietMs);
    EXPECT_EQ(found.count(), 0);

    // The same picture, when nothing is being decoded, is read.
    ASSERT_TRUE(spinUntil([&] {
        scanner.sink()->setFrame(CameraFrame::fromImage(code));
        return found.count() > 0;
    }));
    EXPECT_EQ(found.at(0).at(0).toString(), QStringLiteral("dropped"));
}

// A video file as the camera: played in a loop through the same sink, read
// like the still; a file that only looks like a video fails to start.
TEST_F(CodeScannerTest, VideoFeedIsReadAndLoops)
{
    QList<QImage> pictures;
    for (int i = 0; i < 6; ++i)
        pictures << (i < 3 ? plainScene() : qrScene(QStringLiteral("SB-005")));
    CameraFeed::setFeedFile(writeFile(QStringLiteral("walk.avi"), mjpegAvi(pictures, 15)));
    ASSERT_EQ(CameraFeed::kind(), CameraFeed::Kind::Video) << qPrintable(CameraFeed::error());
    EXPECT_TRUE(CameraFeed::hasRearCamera());

    CodeScanner scanner;
    QSignalSpy found(&scanner, &CodeScanner::codeFound);
    QSignalSpy failed(&scanner, &CodeScanner::cameraFailed);
    int frames = 0;
    QObject::connect(scanner.sink(), &CameraSink::frameChanged, &scanner, [&] { ++frames; });
    ASSERT_TRUE(scanner.start());
    if (!spinUntil([&] { return frames > 0 || !failed.isEmpty(); }) || !failed.isEmpty())
        GTEST_SKIP() << "this machine's media back end plays no Motion-JPEG AVI: "
                     << qPrintable(failed.isEmpty() ? QString() : failed.first().first().toString());
    ASSERT_TRUE(spinUntil([&] { return found.count() > 0; }));
    EXPECT_EQ(found.at(0).at(0).toString(), QStringLiteral("SB-005"));
    // Six frames at 15 a second: more than twelve frames means it looped.
    ASSERT_TRUE(spinUntil([&] { return frames > 14; })) << frames;
    // The loop's code is out of sight for a fifth of a second each turn:
    // too short to be read again.
    scanner.resume();
    QTest::qWait(kQuietMs);
    EXPECT_EQ(found.count(), 1);

    // RIFF AVI magic and nothing playable after it.
    QByteArray fake = mjpegAvi(pictures, 15).left(64);
    fake.append(QByteArray(2000, '\x5a'));
    CameraFeed::setFeedFile(writeFile(QStringLiteral("fake.avi"), fake));
    ASSERT_EQ(CameraFeed::kind(), CameraFeed::Kind::Video);
    CodeScanner broken;
    QSignalSpy brokenFailed(&broken, &CodeScanner::cameraFailed);
    broken.start();
    ASSERT_TRUE(spinUntil([&] { return !brokenFailed.isEmpty(); }));
    EXPECT_FALSE(broken.isRunning());
}

// A scanner destroyed while its frame is decoded: the job finishes alone and
// nothing reaches the dead scanner (ASan watches).
TEST_F(CodeScannerTest, DestroyedWhileDecodingIsQuiet)
{
    CameraFeed::setFeedFile(save(plainScene(), QStringLiteral("plain.png")));
    int reports = 0;
    QObject watcher;
    const QImage big = CodePictures::onPage(CodePictures::qrCode(QStringLiteral("late"), 30), {2048, 2048}, {500, 500});
    for (int round = 0; round < 2; ++round) {
        auto *scanner = new CodeScanner;
        QWidget screen;
        (new VideoPreview(&screen))->follow(scanner->sink());
        QObject::connect(scanner, &CodeScanner::codeFound, &watcher, [&] { ++reports; });
        ASSERT_TRUE(scanner->start());
        scanner->sink()->setFrame(CameraFrame::fromImage(big));
        EXPECT_GE(QThreadPool::globalInstance()->activeThreadCount(), 1);
        delete scanner;
        QThreadPool::globalInstance()->waitForDone();
        QTest::qWait(50);
    }
    EXPECT_EQ(reports, 0);
}

// The QR picture kept for each sample point reads as that point's label.
TEST(SamplePointCodesTest, EachReadsAsItsLabel)
{
    ZbarDecoder decoder;
    ASSERT_FALSE(fake::samplePatrolPoints().empty());
    for (const fake::SamplePatrolPoint &point : fake::samplePatrolPoints()) {
        const QString label = QString::fromStdString(point.label);
        const QImage picture(QStringLiteral(QUORVEL_SOURCE_DIR "/tools/sample/codes/") + label +
                             QStringLiteral(".png"));
        ASSERT_FALSE(picture.isNull()) << qPrintable(label);
        EXPECT_EQ(decoder.decode(ZbarDecoder::greyFromImage(picture)), label);
    }
}

TEST(VideoPreviewTest, AspectFillCoversTheBoxCentred)
{
    const struct
    {
        QSizeF frame;
        QRectF box;
        QRectF fill;
    } cases[] = {
        {{640, 480}, {0, 64, 375, 603}, {-214.5, 64, 804, 603}}, // tall box: sides cut
        {{640, 480}, {0, 0, 800, 300}, {0, -150, 800, 600}},     // wide box: top and bottom cut
        {{640, 480}, {10, 20, 320, 240}, {10, 20, 320, 240}},    // same shape
        {{0, 480}, {0, 0, 320, 240}, {0, 0, 320, 240}},          // no frame yet
    };
    for (const auto &c : cases) {
        const QRectF r = VideoPreview::aspectFillRect(c.frame, c.box);
        EXPECT_NEAR(r.x(), c.fill.x(), 1e-9);
        EXPECT_NEAR(r.y(), c.fill.y(), 1e-9);
        EXPECT_NEAR(r.width(), c.fill.width(), 1e-9);
        EXPECT_NEAR(r.height(), c.fill.height(), 1e-9);
    }
}

}
