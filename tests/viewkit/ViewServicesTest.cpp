/*
 * Exercises the gesture recognizers, the keyboard monitor, the image downloader with its disk
 * cache, ImageView and ProgressOverlay. The downloader tests fetch from PictureHost, a local HTTP
 * server, and run the event loop with spinUntil until a callback has answered. Tests on ManualTime
 * instead move time on by hand with Ticker::advance, so durations such as a long press or an
 * animation's frames are checked to the millisecond. QTemporaryDir gives each cache test its own
 * directory, so a second downloader on the same path reads what the first one stored.
 */
#include "device/ImageDownloader.h"
#include "device/NotificationCenter.h"
#include "device/Ticker.h"
#include "fakeservice/PictureBomb.h"
#include "support/TestSupport.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/GestureRecognizers.h"
#include "viewkit/ImageView.h"
#include "viewkit/KeyboardMonitor.h"
#include "viewkit/ProgressOverlay.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QEventLoop>
#include <QHash>
#include <QImageWriter>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

namespace {
using testsupport::ManualTime;
using testsupport::mouse;
using testsupport::spinUntil;

// Draws a w x h image filled with one colour and returns it as PNG bytes in memory. The same bytes
// serve as the host's picture body and as direct input to ImageDownloader::decode.
QByteArray png(int w, int h, QColor c)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return bytes;
}

// A tiny picture host: "/ok.png", "/slow.png" (answers after a delay),
// "/junk.png" (not a picture), anything else 404. Counts requests.
class PictureHost : public QTcpServer
{
public:
    // Counts each request whose headers have fully arrived, so a test can compare the host's view
    // with the downloader's networkRequestCount.
    int requests = 0;
    // Paths answered with a 302 to the given address.
    QHash<QByteArray, QByteArray> redirects;
    // Listens on loopback on a port the system picks; url() reads that port back, so no test
    // depends on a fixed port.
    PictureHost()
    {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several queued sockets, so the loop drains
            // all of them.
            while (QTcpSocket *s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    const QByteArray req = s->readAll();
                    // A request is handled only when the bytes read in this call contain the blank
                    // line that ends the HTTP headers.
                    if (!req.contains("\r\n\r\n"))
                        return;
                    ++requests;
                    // The path is the second space-separated token of the request line, so "GET
                    // /ok.png HTTP/1.1" gives "/ok.png". A missing token gives an empty path,
                    // which ends in the 404 branch.
                    const QByteArray path = req.split(' ').value(1);
                    QByteArray body, status = "200 OK", extra;
                    // Redirects are checked before the picture paths, so a redirected path answers
                    // with an empty body and the Location header.
                    if (redirects.contains(path)) {
                        status = "302 Found";
                        extra = "Location: " + redirects.value(path) + "\r\n";
                    } else if (path == "/ok.png" || path == "/slow.png")
                        body = png(40, 30, Qt::red);
                    else if (path == "/bomb.png")
                        body = QByteArray::fromStdString(fake::pictureBomb(8000, 8000, 16));
                    else if (path == "/junk.png")
                        body = "not a picture at all";
                    else
                        status = "404 Not Found";
                    // Every answer says image/png, even the 404 and the junk body, so the client
                    // must judge by the status and the bytes. "Connection: close" together with
                    // the disconnect ends each exchange, and every request comes on a new
                    // connection.
                    const QByteArray answer = "HTTP/1.1 " + status + "\r\nContent-Type: image/png\r\nContent-Length: " +
                                              QByteArray::number(body.size()) + "\r\n" + extra +
                                              "Connection: close\r\n\r\n" + body;
                    // The delay uses a real QTimer rather than Ticker, so it passes while
                    // spinUntil runs the event loop. The socket is the timer's context, so nothing
                    // is written once the socket is gone.
                    if (path == "/slow.png")
                        QTimer::singleShot(100, s, [s, answer] {
                            s->write(answer);
                            s->disconnectFromHost();
                        });
                    else {
                        s->write(answer);
                        s->disconnectFromHost();
                    }
                });
            }
        });
    }
    QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path));
    }
};

}

using GestureTest = ManualTime;

TEST_F(GestureTest, LongPressNeedsItsMinimumDurationAndAStillFinger)
{
    QWidget target;
    target.resize(100, 100);
    LongPressRecognizer lp(&target, 1000);
    int began = 0, ended = 0;
    QObject::connect(&lp, &LongPressRecognizer::began, [&] { ++began; });
    QObject::connect(&lp, &LongPressRecognizer::ended, [&] { ++ended; });

    // At 999 ms the press has not begun; the 1 ms after it crosses the 1000 ms minimum.
    mouse(&target, QEvent::MouseButtonPress, {50, 50});
    Ticker::advance(999);
    EXPECT_EQ(began, 0);
    Ticker::advance(1);
    EXPECT_EQ(began, 1);
    mouse(&target, QEvent::MouseButtonRelease, {50, 50});
    EXPECT_EQ(ended, 1);

    // The first press is released after 500 ms. The second moves 30 px before the minimum passes,
    // so even 2000 ms later neither counter has moved.
    mouse(&target, QEvent::MouseButtonPress, {50, 50});
    Ticker::advance(500);
    mouse(&target, QEvent::MouseButtonRelease, {50, 50}); // too short
    mouse(&target, QEvent::MouseButtonPress, {50, 50});
    mouse(&target, QEvent::MouseMove, {80, 50}); // moved away
    Ticker::advance(2000);
    EXPECT_EQ(began, 1);
    EXPECT_EQ(ended, 1);
}

TEST_F(GestureTest, TapCountsOnlyAStillPressAndRelease)
{
    QWidget target;
    target.resize(100, 100);
    TapRecognizer tap(&target);
    int taps = 0;
    QObject::connect(&tap, &TapRecognizer::tapped, [&] { ++taps; });
    // A release 2 px right and 1 px down of the press still counts as a tap; the 50 px move
    // cancels the second one.
    mouse(&target, QEvent::MouseButtonPress, {10, 10});
    mouse(&target, QEvent::MouseButtonRelease, {12, 11});
    mouse(&target, QEvent::MouseButtonPress, {10, 10});
    mouse(&target, QEvent::MouseMove, {60, 10});
    mouse(&target, QEvent::MouseButtonRelease, {60, 10});
    EXPECT_EQ(taps, 1);
}

TEST(KeyboardMonitor, TextFocusShowsAKeyboardOfTheScreensHeight)
{
    EXPECT_EQ(KeyboardMonitor::kWillShowNotification, QStringLiteral("KeyboardWillShow"));
    EXPECT_EQ(KeyboardMonitor::kWillHideNotification, QStringLiteral("KeyboardWillHide"));
    struct Case
    {
        QSizeF screen;
        double height;
    };
    // Kept for the whole test; the desktop part later turns the phone keyboard off explicitly with
    // setPhoneKeyboard(false).
    testsupport::PhoneKeyboard phone;
    auto &kb = KeyboardMonitor::instance();
    QLineEdit field;
    QLineEdit readOnly;
    readOnly.setReadOnly(true);
    QPushButton button;
    // The keyboard height depends on the screen size: 320 x 568 gives 253, 375 x 667 gives 258 and
    // 414 x 736 gives 271.
    for (Case c : {Case{{320, 568}, 253}, Case{{375, 667}, 258}, Case{{414, 736}, 271}}) {
        DisplaySize::setSize(c.screen);
        QList<double> shown, hidden;
        auto a = QObject::connect(&kb, &KeyboardMonitor::keyboardWillShow, [&](double h, int) { shown << h; });
        auto b = QObject::connect(&kb, &KeyboardMonitor::keyboardWillHide, [&](double h, int) { hidden << h; });
        QVariant posted, postedHide;
        QObject observer;
        NotificationCenter::defaultCenter().addObserver(&observer, KeyboardMonitor::kWillShowNotification,
                                                        [&](const QVariant &o) { posted = o; });
        NotificationCenter::defaultCenter().addObserver(&observer, KeyboardMonitor::kWillHideNotification,
                                                        [&](const QVariant &o) { postedHide = o; });
        // A second focusChanged onto the same field must not announce the keyboard again, since
        // shown ends with a single entry.
        kb.focusChanged(nullptr, &field);
        kb.focusChanged(&field, &field);
        EXPECT_DOUBLE_EQ(kb.height(), c.height);
        // Neither the read-only field nor the button takes text. After both moves, hidden holds
        // exactly one entry and the keyboard is no longer visible.
        kb.focusChanged(&field, &readOnly);
        kb.focusChanged(&readOnly, &button);
        EXPECT_EQ(shown, QList<double>{c.height});
        EXPECT_EQ(hidden, QList<double>{c.height});
        EXPECT_DOUBLE_EQ(posted.toMap().value("height").toDouble(), c.height);
        EXPECT_DOUBLE_EQ(postedHide.toMap().value("height").toDouble(), c.height);
        // The hide notification posts a map carrying the height and a duration of 0.25.
        EXPECT_DOUBLE_EQ(postedHide.toMap().value("duration").toDouble(), 0.25);
        EXPECT_FALSE(kb.isVisible());
        QObject::disconnect(a);
        QObject::disconnect(b);
    }
    // Leaves 375 x 667 in place for the desktop checks below, which rely on the 667 height.
    DisplaySize::setSize({375, 667});
    // A desktop has no on-screen keyboard: shown and hidden, 0 high, bars at the bottom.
    KeyboardMonitor::setPhoneKeyboard(false);
    QList<double> shown;
    auto a = QObject::connect(&kb, &KeyboardMonitor::keyboardWillShow, [&](double h, int) { shown << h; });
    kb.focusChanged(nullptr, &field);
    EXPECT_TRUE(kb.isVisible());
    EXPECT_EQ(shown, QList<double>{0});
    // With no on-screen keyboard, a 35-high bar sits at the screen's bottom: 667 - 35 = 632.
    EXPECT_DOUBLE_EQ(KeyboardMonitor::barTop(35), 667 - 35);
    kb.focusChanged(&field, nullptr);
    QObject::disconnect(a);
}

TEST(ImageDownloader, CachedPicturesComeWithoutTheNetwork)
{
    PictureHost host;
    QTemporaryDir cache;
    QObject receiver;
    {
        // Scoped so the first downloader is destroyed before a second one opens the same cache
        // directory.
        ImageDownloader first(cache.path());
        QImage got;
        bool answered = false;
        first.load(host.url("/ok.png"), &receiver, [&](const QImage &img) {
            got = img;
            answered = true;
        });
        first.load(host.url("/ok.png"), &receiver, [&](const QImage &) {}); // joins the same download
        // Runs the event loop until the callback has fired; the joined second load adds no
        // request, so host.requests stays 1.
        ASSERT_TRUE(spinUntil([&] { return answered; }));
        EXPECT_EQ(got.size(), QSize(40, 30));
        EXPECT_EQ(host.requests, 1);
        EXPECT_EQ(first.networkRequestCount(), 1);
    }
    // A fresh downloader (a new run) finds it on disk and answers at once.
    ImageDownloader second(cache.path());
    QImage got;
    second.load(host.url("/ok.png"), &receiver, [&](const QImage &img) { got = img; });
    // Checked straight after load without spinning, so a cached picture's callback runs before
    // load returns.
    EXPECT_EQ(got.size(), QSize(40, 30));
    EXPECT_EQ(second.networkRequestCount(), 0);
    EXPECT_EQ(host.requests, 1);
}

TEST(ImageDownloader, FailuresKeepThePlaceholderAndNothingHostileGetsThrough)
{
    PictureHost host;
    QTemporaryDir cache;
    ImageDownloader dl(cache.path());
    QObject receiver;
    struct Case
    {
        QString path;
    };
    for (const QString &path : {QStringLiteral("/missing.png"), QStringLiteral("/junk.png")}) {
        bool answered = false;
        // Starts as a 1 x 1 image so that a null result proves the callback replaced it.
        QImage got(1, 1, QImage::Format_RGB32);
        dl.load(host.url(path), &receiver, [&](const QImage &img) {
            got = img;
            answered = true;
        });
        ASSERT_TRUE(spinUntil([&] { return answered; })) << path.toStdString();
        EXPECT_TRUE(got.isNull());
    }
    for (const QString &bad : {QStringLiteral("file:///etc/passwd"), QStringLiteral("ftp://x/y.png"), QString()}) {
        bool answered = false;
        // answered is true only if the callback ran synchronously with a null image. The non-HTTP
        // schemes and the empty URL get no request, so the count below stays at the host's two.
        dl.load(QUrl(bad), &receiver, [&](const QImage &img) { answered = img.isNull(); });
        EXPECT_TRUE(answered);
    }
    EXPECT_EQ(dl.networkRequestCount(), 2);
    EXPECT_TRUE(ImageDownloader::decode(QByteArray(100, 'x')).isNull());
    EXPECT_FALSE(ImageDownloader::decode(png(3, 2, Qt::blue)).isNull());
}

TEST(ImageDownloader, RedirectsStayOnTheirOriginAndAreNeverKeptUnderTheFirstAddress)
{
    PictureHost host, other;
    // An absolute address on a second server, which must never be asked for; other.requests checks
    // this at the end.
    host.redirects.insert("/away.png", other.url("/ok.png").toEncoded());
    // A relative Location on the same host; it is followed and the picture is shown.
    host.redirects.insert("/moved.png", "/ok.png");
    QTemporaryDir cache;
    QObject receiver;
    struct Case
    {
        const char *path;
        bool shown;
    };
    for (const Case c : {Case{"/away.png", false}, Case{"/moved.png", true}}) {
        SCOPED_TRACE(c.path);
        const QUrl url = host.url(QString::fromLatin1(c.path));
        {
            ImageDownloader dl(cache.path());
            QImage got;
            bool answered = false;
            dl.load(url, &receiver, [&](const QImage &img) {
                got = img;
                answered = true;
            });
            ASSERT_TRUE(spinUntil([&] { return answered; }));
            EXPECT_EQ(got.isNull(), !c.shown);
            // Even the picture that is shown is not stored under the address first asked for.
            EXPECT_FALSE(dl.pictureStore()->contains(url)) << "kept under the address asked";
            EXPECT_TRUE(dl.cachedImage(url).isNull());
        }
        // A new run asks again rather than showing what another address gave.
        ImageDownloader again(cache.path());
        // A fresh downloader on the same directory finds nothing for the redirected address and
        // would fetch again.
        EXPECT_TRUE(again.cachedImage(url).isNull());
    }
    EXPECT_EQ(other.requests, 0) << "a picture was fetched from another origin";
}

// Pictures are outside bytes: a small file must not cost hundreds of MB, and
// nothing is kept that would be decoded again at every start.
TEST(ImageDownloader, PicturesDecodeAtABoundedSizeOrNotAtAll)
{
    // Like png, but with the image format given by name, so the same picture can be written as
    // PNG, JPEG or BMP.
    auto encoded = [](int w, int h, const char *format) {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(Qt::darkGreen);
        QByteArray bytes;
        QBuffer b(&bytes);
        b.open(QIODevice::WriteOnly);
        img.save(&b, format);
        return bytes;
    };
    // A small progressive JPEG whose frame header claims w x h.
    auto progressiveBomb = [](int w, int h) {
        QImage img(16, 8, QImage::Format_RGB32);
        img.fill(Qt::gray);
        QByteArray bytes;
        QBuffer b(&bytes);
        b.open(QIODevice::WriteOnly);
        QImageWriter writer(&b, "JPEG");
        writer.setProgressiveScanWrite(true);
        writer.write(img);
        // Looks for the JPEG progressive frame marker 0xFF 0xC2. If it is absent, the bytes are
        // returned unchanged.
        const qsizetype sof = bytes.indexOf(QByteArray("\xFF\xC2", 2));
        if (sof >= 0) {
            // After the marker come a 2-byte segment length and a 1-byte precision, so the height
            // sits at sof+5..6 and the width at sof+7..8. For example, w = 8000 = 0x1F40 writes
            // 0x1F and then 0x40.
            const int sides[] = {h, w}; // big-endian, height first
            for (int k = 0; k < 2; ++k) {
                bytes[sof + 5 + 2 * k] = char(sides[k] >> 8);
                bytes[sof + 6 + 2 * k] = char(sides[k] & 0xFF);
            }
        }
        return bytes;
    };
    struct Case
    {
        const char *what;
        QByteArray bytes;
        // The picture's size as decoded, or an invalid QSize when decode refuses it.
        QSize decoded; // invalid: refused
    };
    // Large sides are scaled down to at most 2048. 3000 x 1000 becomes 2048 x 682, since 1000 *
    // 2048 / 3000 = 682.67 is truncated, and 1000 x 3000 becomes 682 x 2048.
    const Case cases[] = {
        {"8000 x 8000 PNG of a few KB", QByteArray::fromStdString(fake::pictureBomb(8000, 8000, 16)), QSize()},
        {"8192 x 8192 PNG", QByteArray::fromStdString(fake::pictureBomb(8192, 8192, 16)), QSize()},
        {"a side past 8192", QByteArray::fromStdString(fake::pictureBomb(9000, 10, 10)), QSize()},
        {"progressive JPEG claiming 8000 x 8000", progressiveBomb(8000, 8000), QSize()},
        // Within the pixel cap, but its coefficients alone would take 72 MB.
        {"progressive JPEG claiming 4000 x 3000", progressiveBomb(4000, 3000), QSize()},
        {"progressive JPEG of 16 x 8", progressiveBomb(16, 8), QSize(16, 8)},
        {"3000 x 1000 PNG, shown at most 2048 wide", encoded(3000, 1000, "PNG"), QSize(2048, 682)},
        {"1000 x 3000 JPEG, scaled while decoding", encoded(1000, 3000, "JPEG"), QSize(682, 2048)},
        {"2048 x 100 PNG as it is", encoded(2048, 100, "PNG"), QSize(2048, 100)},
        {"40 x 30 PNG", png(40, 30, Qt::red), QSize(40, 30)},
        // Named from its first bytes, as the JPEGs and PNGs are.
        {"1 x 1 GIF",
         QByteArray("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00,\x00\x00\x00\x00"
                    "\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                    35),
         QSize(1, 1)},
        {"a BMP, no magic of ours: left to Qt to find", encoded(24, 12, "BMP"), QSize(24, 12)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QImage image = ImageDownloader::decode(c.bytes);
        // A null image is mapped to an invalid QSize, so one comparison covers both the refused
        // cases and the decoded sizes.
        EXPECT_EQ(image.isNull() ? QSize() : image.size(), c.decoded);
    }

    // Fetched: the placeholder stays and nothing reaches the disk cache.
    PictureHost host;
    QTemporaryDir cache;
    ImageDownloader dl(cache.path());
    QObject receiver;
    bool answered = false;
    // Non-null at the start, so the null checked below can only come from the callback.
    QImage got(1, 1, QImage::Format_RGB32);
    dl.load(host.url("/bomb.png"), &receiver, [&](const QImage &img) {
        got = img;
        answered = true;
    });
    ASSERT_TRUE(spinUntil([&] { return answered; }));
    EXPECT_TRUE(got.isNull());
    EXPECT_FALSE(dl.pictureStore()->contains(host.url("/bomb.png")));
}

TEST(ImageDownloader, ImageViewShowsPlaceholderUntilThePictureArrives)
{
    PictureHost host;
    QPixmap placeholder(8, 8);
    placeholder.fill(Qt::gray);
    ImageView view;
    view.setImageUrl(host.url("/missing.png"), placeholder);
    // Comparing cacheKey checks that the view holds the placeholder pixmap itself, not just an
    // image of the same size.
    EXPECT_EQ(view.image().cacheKey(), placeholder.cacheKey());
    QCoreApplication::processEvents();
    ImageView ok;
    ok.setImageUrl(host.url("/ok.png"), placeholder);
    ASSERT_TRUE(spinUntil([&] { return ok.image().size() == QSize(40, 30); }));
    // Waits until both the missing and the ok request have reached the host.
    ASSERT_TRUE(spinUntil([&] { return host.requests >= 2; }));
    // A predicate that is never true just runs the event loop for 100 ms, giving a late answer for
    // the missing picture time to arrive before the placeholder is checked.
    spinUntil([] { return false; }, 100);
    EXPECT_EQ(view.image().cacheKey(), placeholder.cacheKey());
}

TEST(ImageDownloader, AViewGoneBeforeItsPictureIsNeverTouched)
{
    PictureHost host;
    auto *view = new ImageView;
    view->setImageUrl(host.url("/slow.png"));
    delete view;
    bool later = false;
    QObject receiver;
    // A second load of the same slow picture, with a receiver that is still alive. Waiting for it
    // lets the slow answer arrive while the first view is already deleted.
    ImageDownloader::shared().load(host.url("/slow.png"), &receiver, [&](const QImage &) { later = true; });
    EXPECT_TRUE(spinUntil([&] { return later; }));
}

using ImageViewFrames = ManualTime;

// A long animation's frames are made as each comes on screen: none is made
// before, and only the one shown is kept.
TEST_F(ImageViewFrames, AreMadeAsTheyComeOnScreenAndTheStillPictureComesBack)
{
    QPixmap still(4, 4);
    still.fill(Qt::white);
    // The still picture is white, so after stopAnimating the grab shows whether it came back.
    ImageView view(still);
    view.resize(4, 4);
    QList<int> made;
    view.setAnimationFrames(5, [&made](int index) {
        made << index;
        QPixmap frame(4, 4);
        frame.fill(QColor(index * 50, 0, 0));
        return frame;
    });
    // 500 ms over 5 frames makes each frame last 100 ms.
    view.setAnimationDuration(500);
    EXPECT_TRUE(made.isEmpty());
    EXPECT_EQ(view.animationFrameCount(), 5);

    view.startAnimating();
    // 650 ms makes frames at 0, 100, ..., 600 ms, which is seven calls that wrap from 4 back to 0,
    // ending on frame 1.
    Ticker::advance(100 * 6 + 50);
    EXPECT_EQ(made, (QList<int>{0, 1, 2, 3, 4, 0, 1})) << "one frame a tick, looping";
    EXPECT_EQ(view.currentFrame(), 1);
    // Frame 1 was filled with QColor(1 * 50, 0, 0), which confirms that the shown frame is the one
    // last made.
    EXPECT_EQ(view.grab().toImage().pixelColor(2, 2), QColor(50, 0, 0));

    view.stopAnimating();
    EXPECT_EQ(view.currentFrame(), -1);
    EXPECT_EQ(view.grab().toImage().pixelColor(2, 2), QColor(Qt::white));
    made.clear();
    Ticker::advance(1000);
    EXPECT_TRUE(made.isEmpty()) << "nothing made once stopped";

    // A list of frames replaces the maker.
    view.setAnimationImages({QPixmap(4, 4)});
    EXPECT_EQ(view.animationFrameCount(), 1);
    view.startAnimating();
    Ticker::advance(1000);
    EXPECT_TRUE(made.isEmpty());
}

TEST(ProgressOverlay, CoversItsParentUntilHiddenAndDiesWithIt)
{
    auto *screen = new QWidget;
    screen->resize(320, 568);
    screen->show();
    ProgressOverlay *o = ProgressOverlay::show(screen, QStringLiteral("加载中"));
    // A second show on the same parent returns the overlay already there rather than adding
    // another.
    EXPECT_EQ(ProgressOverlay::show(screen), o); // one per parent
    EXPECT_EQ(o->geometry(), screen->rect());
    // The overlay follows its parent's resize and still covers the full rect afterwards.
    screen->resize(375, 667);
    EXPECT_EQ(o->geometry(), screen->rect());
    ProgressOverlay::hide(screen);
    EXPECT_EQ(ProgressOverlay::find(screen), nullptr);
    ProgressOverlay::show(screen);
    // Deletes the parent while the overlay is showing again; processEvents then delivers whatever
    // is still queued after the deletion.
    delete screen; // spinner still turning
    QCoreApplication::processEvents();
}
