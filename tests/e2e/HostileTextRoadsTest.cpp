/*
 * Runs the staff, visitor and contacts screens of the real app against a fake service whose
 * answers carry text built by tenMegabytes, one screen per test. Each test runs once per width
 * given to INSTANTIATE_TEST_SUITE_P. The helper timed measures a tap plus a full window repaint.
 * It stops the clock only once the given condition holds, then subtracts the UI thread's core-wait
 * time and the tap's hold. expectCut checks the shape of each truncated label, and every test ends
 * by going back to the hub and calling expectAlive.
 */
#include "RealTimeApp.h"
#include "UiStall.h"

#include "desk/ContactsSearchBar.h"
#include "desk/ContactsViewController.h"
#include "desk/GuestVerificationViewController.h"
#include "desk/VornMapAnnotation.h"
#include "desk/VornMapAnnotationViewCell.h"
#include "desk/VornOnjobPersonnelTableViewCell.h"
#include "desk/VornOnjobPersonnelViewController.h"
#include "device/MapTileSource.h"
#include "device/TextBound.h"
#include "ui/DesignScale.h"
#include "ui/MoreDataView.h"
#include "ui/RefreshView.h"
#include "ui/TarnRefreshView.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/LoadMoreFooter.h"
#include "viewkit/MapView.h"
#include "viewkit/TableView.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>

#include <string>

// A hostile server's 10 MB texts where the desk and the map show them: a
// staff member's name, a visitor's room, a building's name. Each arrives cut
// (TextBound::kShort and "…"), and the screens answer a person's taps and
// draw as with ordinary data, in real time at each phone width.
using namespace realtime;

namespace {

// What a tap and a whole repaint of the window may take here (a sanitizer
// build on a shared machine); with the 10 MB texts whole one took seconds.
constexpr qint64 kBoundMs = 1000;

const std::string kUserList = "index.php/Home/Managenew/get_user_list";
// Indexes of the hub's tiles that open the visitor check, the on-duty staff screen and the
// contacts.
enum Tile { kVisitorTile = 5, kStaffTile = 6, kContactsTile = 7 };

std::string tenMegabytes(const char *unit)
{
    std::string text;
    const std::string u(unit);
    // The loop stops at the first size of at least ten million, which can overshoot by less than
    // one unit, so the reserve adds one unit's size. For example, the one-byte unit "5" gives
    // exactly 10,000,000 bytes.
    text.reserve(10 * 1000 * 1000 + u.size());
    while (text.size() < 10 * 1000 * 1000)
        text += u;
    return text;
}

class HostileTextRoads : public MapWidthRoads
{
protected:
    // Milliseconds `act` and a repaint of the whole window take, once `done`,
    // less what the UI thread spent waiting for a core on a loaded machine.
    qint64 timed(const std::function<void()> &act, const std::function<bool()> &done)
    {
        const bench::ThreadClock thread;
        qint64 running = 0, waitedBefore = 0, waitedAfter = 0;
        thread.read(&running, &waitedBefore);
        QElapsedTimer clock;
        clock.start();
        act();
        // EXPECT rather than ASSERT, so a timeout still yields a measured time and the caller's
        // bound reports it.
        EXPECT_TRUE(spinUntil(done, 30000));
        // Grabbing forces a paint of the whole window, so the measured time includes drawing the
        // cut texts.
        window()->grab();
        const qint64 elapsed = clock.elapsed();
        thread.read(&running, &waitedAfter);
        // The wait difference is divided by a million to give milliseconds. For example, 900 ms
        // elapsed with 300,000,000 waited leaves 600 ms, less Finger::kHoldMs.
        return elapsed - (waitedAfter - waitedBefore) / 1000000 - Finger::kHoldMs;
    }

    static void expectCut(const QString &shown, const QString &unit)
    {
        // The cut keeps kShort characters and appends one ellipsis, the U+2026 checked two lines
        // below.
        EXPECT_EQ(shown.size(), TextBound::kShort + 1);
        // Two units at the start show that the cut keeps the beginning of the text.
        EXPECT_TRUE(shown.startsWith(unit));
        EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
    }
};

TEST_P(HostileTextRoads, ATenMegabyteStaffNameIsCutAndTheMapAndListSwitchQuickly)
{
    service.answerJson(kUserList, R"({"code":200,"message":"获取成功","data":[)"
                                  R"({"id":"101","name":")" +
                                      tenMegabytes("长") +
                                      R"(","job":"保安","phone":"13800138000","picurl":"",)"
                                      R"("lat":"31.2231","lng":"121.445"}]})");
    launch();
    VornFirstViewController *hub = signIn();
    ASSERT_NE(hub, nullptr);
    finger->tap(hub->tile(kStaffTile));
    auto *screen = waitForScreen<VornOnjobPersonnelViewController>();
    ASSERT_NE(screen, nullptr);
    // Parsing ten megabytes may be slow, so the wait allows 30 s. Exactly one row must arrive and
    // loading must have ended.
    ASSERT_TRUE(spinUntil([&] { return screen->listArray().size() == 1 && !screen->isLoading(); }, 30000));
    expectCut(screen->listArray().first().name, QStringLiteral("长长"));
    // The map's opening animation has to finish so it is not counted in the first timed switch.
    ASSERT_TRUE(spinUntil([&] { return !screen->mapView()->isAnimating(); }));

    // Both switches are timed twice, so each direction is measured again after its view has been
    // shown once.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const qint64 toList =
            timed([&] { finger->tap(screen->navBar()->btnRight()); },
                  [&] { return screen->tableView()->isVisible() && !screen->mapView()->isVisible(); });
        EXPECT_LT(toList, kBoundMs) << "to the list";
        // The row's cell may only be built after the table becomes visible, so the test waits for
        // it before reading the label.
        ASSERT_TRUE(spinUntil([&] { return screen->tableView()->cellForRow({0, 0}) != nullptr; }));
        auto *row = static_cast<VornOnjobPersonnelTableViewCell *>(screen->tableView()->cellForRow({0, 0}));
        expectCut(row->nameLabel()->text(), QStringLiteral("长长"));
        const qint64 toMap = timed([&] { finger->tap(screen->navBar()->btnRight()); },
                                   [&] { return screen->mapView()->isVisible() && !screen->tableView()->isVisible(); });
        EXPECT_LT(toMap, kBoundMs) << "to the map";
    }
    saveShot(window(), QStringLiteral("hostile-staff-name-%1").arg(GetParam().width()));
    tapBack(screen);
    ASSERT_NE(waitForScreen<VornFirstViewController>(), nullptr);
    expectAlive();
}

TEST_P(HostileTextRoads, ATenMegabyteVisitorRoomIsCutAndShownQuickly)
{
    service.answerJson("index.php/System/testQRcode", R"({"status":0,"msg":"验证成功","balcony":"3","address":")" +
                                                          tenMegabytes("5") +
                                                          R"(","userid":"13912345678","name":"陈女士"})");
    launch();
    VornFirstViewController *hub = signIn();
    ASSERT_NE(hub, nullptr);
    finger->tap(hub->tile(kVisitorTile));
    auto *guest = waitForScreen<GuestVerificationViewController>();
    ASSERT_NE(guest, nullptr);
    finger->tap(guest->textField());
    ASSERT_TRUE(spinUntil([&] { return guest->textField()->hasFocus(); }));
    testsupport::typeText(guest->textField(), QStringLiteral("135790"));
    finger->tap(guest->verifyButton());
    ASSERT_TRUE(spinUntil([&] { return guest->successView() != nullptr; }, 30000));
    // The owner label may carry more than the cut address, so only an upper bound with a slack of
    // 20 is checked, plus the ellipsis.
    EXPECT_LT(guest->ownerLabel()->text().size(), TextBound::kShort + 20);
    EXPECT_TRUE(guest->ownerLabel()->text().contains(QChar(0x2026)));
    // No tap is involved here, so plain repaints are timed directly instead of through timed.
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer clock;
        clock.start();
        window()->grab();
        EXPECT_LT(clock.elapsed(), kBoundMs) << "a repaint";
    }
    saveShot(window(), QStringLiteral("hostile-visitor-room-%1").arg(GetParam().width()));
    tapBack(guest);
    ASSERT_NE(waitForScreen<VornFirstViewController>(), nullptr);
    expectAlive();
}

TEST_P(HostileTextRoads, ATenMegabyteBuildingNameIsCutAndItsHeaderOpensQuickly)
{
    service.answerJson("index.php/Manage/getmember", R"({"status":0,"msg":"","volist":[{"balcony":")" +
                                                         tenMegabytes("栋") +
                                                         R"(","list":[{"userid":"13800138000","address":"1单元101",)"
                                                         R"("nickname":"王先生","m_comface":""}]}]})");
    launch();
    VornFirstViewController *hub = signIn();
    ASSERT_NE(hub, nullptr);
    finger->tap(hub->tile(kContactsTile));
    auto *contacts = waitForScreen<ContactsViewController>();
    ASSERT_NE(contacts, nullptr);
    TableView *table = contacts->tableView();
    ASSERT_TRUE(
        spinUntil([&] { return table->numberOfSections() == 1 && !contacts->refreshView()->isLoading(); }, 30000));
    // The header of the one building, under the search bar (hidden at first).
    const auto header = [&] {
        // Finds the vertical centre of the section header: the search bar's height less the scroll
        // offset, plus half the 35-point header at design scale. At scale 1, with the offset equal
        // to the bar's height, y is 17.5.
        const double y = ContactsSearchBar::kHeight - table->contentOffset().y() + 35 * designScale() * 0.5;
        return finger->on(table, QPointF(60, y));
    };
    // intSectionSelect turns 0 when the building's section is open, and the row check after the
    // timing depends on it.
    const qint64 open = timed([&] { finger->tap(header()); }, [&] { return contacts->intSectionSelect() == 0; });
    EXPECT_LT(open, kBoundMs) << "open";
    EXPECT_EQ(table->numberOfRows(0), 1);
    saveShot(window(), QStringLiteral("hostile-building-%1").arg(GetParam().width()));
    // The table has to stop decelerating, or the header would move between computing its point and
    // the second tap.
    ASSERT_TRUE(spinUntil([&] { return !table->isDecelerating(); }));
    const qint64 close = timed([&] { finger->tap(header()); }, [&] { return contacts->intSectionSelect() != 0; });
    EXPECT_LT(close, kBoundMs) << "close";
    tapBack(contacts);
    ASSERT_NE(waitForScreen<VornFirstViewController>(), nullptr);
    expectAlive();
}

// The three phone sizes; each is a separate instantiation of every test.
INSTANTIATE_TEST_SUITE_P(Widths, HostileTextRoads, ::testing::Values(QSize(320, 568), QSize(375, 667), QSize(414, 736)),
                         [](const ::testing::TestParamInfo<QSize> &info) {
                             // Test names become W320, W375 and W414.
                             return "W" + std::to_string(info.param.width());
                         });

} // namespace
