/*
 * Exercises three desk features at three phone widths through simulated touches against a sample
 * service. The features are publishing a notice with an SMS after a password alert, verifying a
 * visitor code typed by hand and one read from a picture fed to the camera, and browsing,
 * scrolling, searching and calling from the owners' directory. The fixture adds helpers for typing
 * after focus, double taps, answering the password alert and returning to the hub. Request counts
 * on the service's paths check that a double tap sends only once.
 */
#include "RealTimeApp.h"

#include "CodePictures.h"

#include "desk/ContactsSearchBar.h"
#include "desk/ContactsTableViewCell.h"
#include "desk/ContactsViewController.h"
#include "desk/GuestCodeReaderViewController.h"
#include "desk/GuestVerificationViewController.h"
#include "desk/PostNoticeViewController.h"
#include "device/CameraFeed.h"
#include "ui/DesignScale.h"
#include "ui/UserInfoButton.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/ScrollView.h"
#include "viewkit/TableView.h"

#include <QLineEdit>
#include <QWheelEvent>

// The community desk's roads in real time, at each phone width: a notice with
// its SMS published after the password, a visitor's code typed and one
// scanned, the owners' directory opened, scrolled, searched and an owner
// called; back to the hub after each.
using namespace realtime;

namespace {

// Request paths counted with requestCount and read back through service.requestsTo.
const std::string kInsert = "index.php/Manage/insert";
const std::string kTestQRcode = "index.php/System/testQRcode";
const std::string kGetMember = "index.php/Manage/getmember";

// Indexes passed to hub->tile to open each desk screen.
enum Tile { kNoticeTile = 4, kVisitorTile = 5, kContactsTile = 7 };

// The screen size comes from WidthRoads' parameter; GetParam().width() names the shots.
class DeskRoads : public WidthRoads
{
protected:
    void TearDown() override
    {
        // Clears the camera feed file set by the visitor test, so a scanned picture does not carry
        // over into the next test.
        CameraFeed::setFeedFile(QString());
        WidthRoads::TearDown();
    }

    QString shot(const char *name) const
    {
        // For example, "guest-success" at 414 gives "guest-success-414".
        return QStringLiteral("%1-%2").arg(QString::fromLatin1(name)).arg(int(GetParam().width()));
    }

    // Two taps a double click apart.
    void doubleTap(const QWidget *w)
    {
        // The point is computed once so both taps land on it; the tests use this to check that a
        // second tap sends no second request.
        const QPoint at = finger->centreOf(w);
        finger->tap(at);
        QTest::qWait(40);
        finger->tap(at);
    }

    void typeInto(QWidget *input, const QString &text)
    {
        finger->tap(input);
        // Waits for focus so the typed text reaches this field. An ASSERT failing here returns
        // only from this helper, and the caller carries on.
        ASSERT_TRUE(spinUntil([&] { return input->hasFocus(); }));
        testsupport::typeText(input, text);
    }

    // The password alert's field typed in and its "确定" tapped.
    void enterPassword(const QString &password)
    {
        // First waits until the most recent alert is the password alert, identified by its tag.
        ASSERT_TRUE(spinUntil([] {
            const AlertService::Open *open = AlertService::instance().lastOpen();
            return open && open->alert.tag == PostNoticeViewController::kPasswordAlertTag;
        }));
        QLineEdit *field = nullptr;
        ASSERT_TRUE(spinUntil([&] {
            // Scans the window's direct AlertView children; the line edit of the last visible one
            // is kept.
            for (AlertView *v : window()->findChildren<AlertView *>(Qt::FindDirectChildrenOnly))
                if (v->isVisible())
                    field = v->findChild<QLineEdit *>();
            return field != nullptr;
        }));
        // The field must mask what is typed.
        EXPECT_EQ(field->echoMode(), QLineEdit::Password);
        typeInto(field, password);
        answerAlert(QStringLiteral("确定"));
    }

    VornFirstViewController *backToHub(ViewController *screen)
    {
        tapBack(screen);
        return waitForScreen<VornFirstViewController>();
    }
};

TEST_P(DeskRoads, ANoticeWithItsSmsIsPublishedAfterThePassword)
{
    launch();
    VornFirstViewController *hub = signIn();
    ASSERT_NE(hub, nullptr);
    finger->tap(hub->tile(kNoticeTile));
    auto *notice = waitForScreen<PostNoticeViewController>();
    ASSERT_NE(notice, nullptr);

    typeInto(notice->textFieldTitle(), QStringLiteral("停水通知"));
    typeInto(notice->textViewContent(), QStringLiteral("明日9点至12点停水"));
    // The keyboard bar's "确定" ends the editing.
    ASSERT_TRUE(notice->keyboardBar()->isVisible());
    // Ends the title and content editing before the SMS part of the form is used.
    finger->tap(notice->keyboardDoneButton());
    ASSERT_TRUE(spinUntil([&] { return !notice->keyboardBar()->isVisible(); }));

    finger->tap(notice->dxButton());
    // The SMS toggle is read only after its panel has stopped moving.
    ASSERT_TRUE(spinUntil([&] { return !notice->isPanelMoving(); }));
    EXPECT_EQ(notice->dxButton()->strUserInfo(), "1");
    typeInto(notice->textViewDX(), QStringLiteral("明日停水，请提前储水"));
    // The counter follows the characters typed: the ten-character SMS text gives "10".
    EXPECT_EQ(notice->labelNumText()->text(), "10");
    finger->tap(notice->keyboardDoneButton());
    // The form scrolls to the publish button with a drag.
    ScrollView *form = notice->scrollView();
    // The drag starts 40 points above the form's bottom edge and moves 200 points up in 8 steps.
    const QPoint from = finger->on(form, QPointF(form->width() / 2.0, form->height() - 40));
    finger->drag(from, from - QPoint(0, 200), 8);
    ASSERT_TRUE(spinUntil([&] { return !form->isDragging() && !form->isDecelerating(); }));
    saveShot(notice, shot("notice-sms"));
    // At least 11 pixels of the publish button must be visible before it is tapped.
    ASSERT_TRUE(spinUntil([&] { return notice->postButton()->visibleRegion().boundingRect().height() > 10; }));

    // A double click asks once; the password goes through the login's verifier.
    doubleTap(notice->postButton());
    enterPassword(QStringLiteral("123456"));
    // Waits for exactly one insert and for the alert that answers it.
    ASSERT_TRUE(spinUntil([&] { return requestCount(kInsert) == 1 && AlertService::instance().lastOpen(); }));
    // alertTexts joins the alert's texts with "/"; here the first part is empty.
    EXPECT_EQ(alertTexts(), "/发布成功/确定");
    const fake::RecordedRequest r = service.requestsTo(kInsert).back();
    // The recorded form fields carry the SMS option, count and text typed above.
    EXPECT_EQ(r.field("option"), "sms");
    EXPECT_EQ(r.field("hdsmsCount"), "1");
    EXPECT_EQ(r.field("smsContent"), "明日停水，请提前储水");
    answerAlert(QStringLiteral("确定"));
    hub = waitForScreen<VornFirstViewController>();
    ASSERT_NE(hub, nullptr);

    // A wrong password sends nothing; back leaves the form.
    finger->tap(hub->tile(kNoticeTile));
    // A second visit to the form, this time with the wrong password.
    notice = waitForScreen<PostNoticeViewController>();
    ASSERT_NE(notice, nullptr);
    finger->tap(notice->postButton());
    enterPassword(QStringLiteral("000000"));
    ASSERT_TRUE(spinUntil([] { return AlertService::instance().lastOpen() != nullptr; }));
    EXPECT_EQ(alertTexts(), "提示/密码错误！/确定");
    answerAlert(QStringLiteral("确定"));
    // Still one: the wrong password added no insert.
    EXPECT_EQ(requestCount(kInsert), 1u);
    ASSERT_NE(backToHub(notice), nullptr);
    expectAlive();
}

TEST_P(DeskRoads, AVisitorsCodeTypedAndOneScannedAreVerified)
{
    launch();
    VornFirstViewController *hub = signIn();
    ASSERT_NE(hub, nullptr);
    finger->tap(hub->tile(kVisitorTile));
    auto *guest = waitForScreen<GuestVerificationViewController>();
    ASSERT_NE(guest, nullptr);
    typeInto(guest->textField(), QStringLiteral("135790"));
    // Double tapped so that the request count checked below proves a single send.
    doubleTap(guest->verifyButton());
    ASSERT_TRUE(spinUntil([&] { return guest->successView() != nullptr; }));
    EXPECT_EQ(guest->ownerLabel()->text(), "你要拜访的业主是3栋502");
    EXPECT_EQ(guest->nameLabel()->text(), "陈女士");
    EXPECT_EQ(requestCount(kTestQRcode), 1u) << "a double click sends once";
    saveShot(guest, shot("guest-success"));
    finger->tap(guest->callButton());
    ASSERT_TRUE(spinUntil([] { return AlertService::instance().lastOpen() != nullptr; }));
    answerAlert(QStringLiteral("呼叫"));
    // dialled collects the tel: URLs the app tried to open.
    EXPECT_EQ(dialled, QStringList{"tel:13912345678"});
    // Nothing on this machine places calls: the number is shown to dial by hand.
    ASSERT_TRUE(spinUntil([] { return AlertService::instance().lastOpen() != nullptr; }));
    EXPECT_EQ(alertTexts(), "提示/无法拨打电话，请用手机拨打 13912345678/确定");
    answerAlert(QStringLiteral("确定"));
    hub = backToHub(guest);
    ASSERT_NE(hub, nullptr);

    // Scanned from the camera's stand-in: a code that the service refuses.
    const QString code = dir.filePath(QStringLiteral("111111.png"));
    // The code is drawn on a 640x480 page and saved as the camera's feed file.
    ASSERT_TRUE(
        CodePictures::onPage(CodePictures::qrCode(QStringLiteral("111111"), 6), {640, 480}, {200, 120}).save(code));
    // Set before the visitor screen opens, so the scan reads this file.
    CameraFeed::setFeedFile(code);
    finger->tap(hub->tile(kVisitorTile));
    guest = waitForScreen<GuestVerificationViewController>();
    ASSERT_NE(guest, nullptr);
    finger->tap(guest->scanButton());
    // A successful scan fills the field with the code's text.
    ASSERT_TRUE(spinUntil([&] { return guest->textField()->text() == "111111"; }));
    waitForScreen<GuestVerificationViewController>();
    finger->tap(guest->verifyButton());
    // The refused code shows the failure view instead of the success view.
    ASSERT_TRUE(spinUntil([&] { return guest->failureView() != nullptr; }));
    saveShot(guest, shot("guest-failure"));
    ASSERT_NE(backToHub(guest), nullptr);
    expectAlive();
}

TEST_P(DeskRoads, TheDirectoryIsBrowsedSearchedAndAnOwnerCalled)
{
    launch();
    VornFirstViewController *hub = signIn();
    ASSERT_NE(hub, nullptr);
    finger->tap(hub->tile(kContactsTile));
    auto *contacts = waitForScreen<ContactsViewController>();
    ASSERT_NE(contacts, nullptr);
    TableView *table = contacts->tableView();
    // Loaded once there are seven sections and the refresh has finished.
    ASSERT_TRUE(spinUntil([&] { return table->numberOfSections() == 7 && !contacts->refreshView()->isLoading(); }));

    // The header of "1栋": second from the top under the hidden search bar.
    const double header = 35 * designScale();
    finger->tap(finger->on(table, QPointF(60, header * 1.5)));
    ASSERT_TRUE(spinUntil([&] { return contacts->intSectionSelect() == 1; }));
    // Section 1, once selected, shows 12 rows.
    EXPECT_EQ(table->numberOfRows(1), 12);

    // Scrolled by a drag and by the wheel, then back to the top.
    const QPoint mid = finger->on(table, QPointF(table->width() / 2.0, table->height() * 0.7));
    // Drags 250 points up from 70% of the table's height in 10 steps.
    finger->drag(mid, mid - QPoint(0, 250), 10);
    ASSERT_TRUE(spinUntil([&] { return !table->isDragging() && !table->isDecelerating(); }));
    // The drag must carry the table past the search bar's height.
    EXPECT_GT(table->contentOffset().y(), ContactsSearchBar::kHeight);
    // A notch of the wheel back up: 48 points.
    const double scrolled = table->contentOffset().y();
    // An angle delta of 120 is one wheel notch, expected to move the table back 48 points.
    QWheelEvent wheel(QPointF(100, 100), finger->on(table, QPointF(100, 100)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(table, &wheel);
    EXPECT_NEAR(table->contentOffset().y(), scrolled - 48, 0.5);
    // The animated return to the top counts as done only when the offset is exactly 0 and the
    // table is at rest.
    table->setContentOffset(QPointF(0, 0), true);
    ASSERT_TRUE(spinUntil([&] { return !table->isDecelerating() && table->contentOffset().y() == 0; }));
    saveShot(contacts, shot("contacts-open"));

    // A search by room, typed into the bar, with Enter.
    typeInto(contacts->searchBar()->field(), QStringLiteral("1单元101"));
    // Typing into the field brings up its cancel button.
    EXPECT_TRUE(contacts->searchBar()->showsCancelButton());
    QTest::keyClick(contacts->searchBar()->field(), Qt::Key_Return);
    // The search narrows the directory to six sections.
    ASSERT_TRUE(spinUntil([&] { return table->numberOfSections() == 6; }));
    // Called directly with 0; the lines below read row 0 of section 0.
    contacts->btnClick02(0);
    saveShot(contacts, shot("contacts-search"));

    // Section 0 is open now: its first row's call button, double clicked, asks once.
    auto *cell = qobject_cast<ContactsTableViewCell *>(table->cellForRow({0, 0}));
    ASSERT_NE(cell, nullptr);
    // The number is read from the cell, so the dialled check follows whatever the search returned.
    const QString number = cell->phoneLabel()->text();
    doubleTap(cell->callButton());
    ASSERT_TRUE(spinUntil([] { return AlertService::instance().lastOpen() != nullptr; }));
    // Exactly one alert, despite the double tap.
    EXPECT_EQ(AlertService::instance().openAlerts().size(), 1) << alertTexts().toStdString();
    answerAlert(QStringLiteral("呼叫"));
    EXPECT_EQ(dialled, QStringList{"tel:" + number});
    // A further alert follows the call and is dismissed.
    ASSERT_TRUE(spinUntil([] { return AlertService::instance().lastOpen() != nullptr; }));
    answerAlert(QStringLiteral("确定"));

    // Cancelling the search brings the directory back.
    finger->tap(contacts->searchBar()->field());
    // Tapping the field again shows the cancel button before it is tapped.
    ASSERT_TRUE(spinUntil([&] { return contacts->searchBar()->cancelButton()->isVisible(); }));
    finger->tap(contacts->searchBar()->cancelButton());
    ASSERT_TRUE(spinUntil([&] { return table->numberOfSections() == 7; }));
    ASSERT_NE(backToHub(contacts), nullptr);
    // One getmember request over the whole test: neither the search nor the cancel fetched the
    // directory again.
    EXPECT_EQ(requestCount(kGetMember), 1u);
    expectAlive();
}

// One run per phone size; each width becomes a suffix such as "W375".
INSTANTIATE_TEST_SUITE_P(Widths, DeskRoads, ::testing::Values(QSizeF(320, 568), QSizeF(375, 667), QSizeF(414, 736)),
                         [](const ::testing::TestParamInfo<QSizeF> &info) {
                             return "W" + std::to_string(int(info.param.width()));
                         });

}
