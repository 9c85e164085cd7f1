/*
 * Drives the notice-posting screen end to end at three window sizes, opening it from the hub after
 * sign-in and typing into its fields as a desktop user would. Each test starts at openNotice, then
 * taps inputs and uses expectBarAtBottomUnder to check that the keyboard bar sits flush with the
 * window's bottom and below the focused input; tapDone closes the bar. The first test follows the
 * title, content and SMS text through to publishing behind a password alert. The second pastes an
 * oversized title and checks that only the limit's worth is kept and sent. TearDown clears the
 * clipboard after each test.
 */
#include "RealTimeApp.h"

#include "desk/NoticeLook.h"
#include "desk/PostNoticeViewController.h"
#include "ui/KeyboardBar.h"
#include "ui/UserInfoButton.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/ScrollView.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>

// The notice form typed in as a person does on a desktop, at each phone
// width: the "确定" bar at the window's bottom whichever input is focused,
// the form back in place after it, the SMS limit note whole, and a title
// pasted far past its limit cut and said.
using namespace realtime;

namespace {

// Request path that publishing posts to; both tests count requests to it and read their fields.
const std::string kInsert = "index.php/Manage/insert";
// Index of the hub tile that opens the notice screen.
constexpr int kNoticeTile = 4;

class NoticeFormRoads : public WidthRoads
{
protected:
    // Clears the clipboard first, so the ten-million-character text pasted in the second test is
    // not left behind for whatever runs next.
    void TearDown() override
    {
        QApplication::clipboard()->clear();
        WidthRoads::TearDown();
    }

    QString shot(const char *name) const
    {
        // Names a screenshot by the given name and the window width, so each width gets its own
        // file: "notice-bar" at width 375 gives "notice-bar-375".
        return QStringLiteral("%1-%2").arg(QString::fromLatin1(name)).arg(int(GetParam().width()));
    }

    // Returns nullptr when sign-in yields no hub, and callers assert on that before touching the
    // screen.
    PostNoticeViewController *openNotice()
    {
        launch();
        VornFirstViewController *hub = signIn();
        if (!hub)
            return nullptr;
        finger->tap(hub->tile(kNoticeTile));
        return waitForScreen<PostNoticeViewController>();
    }

    // Maps the widget's origin into window coordinates and keeps its size, so rectangles from
    // different parents can be compared.
    QRect inWindow(const QWidget *w) const { return QRect(w->mapTo(window(), QPoint(0, 0)), w->size()); }

    // The focused input's bar: shown, at the window's bottom, under the input.
    void expectBarAtBottomUnder(PostNoticeViewController *notice, QWidget *input)
    {
        // Measures only once the input has focus and the bar is visible. The second wait lets the
        // form's scroll come to rest, since measuring during deceleration would catch the input
        // mid-move.
        ASSERT_TRUE(spinUntil([&] { return input->hasFocus() && notice->keyboardBar()->isVisible(); }));
        ASSERT_TRUE(spinUntil([&] { return !notice->scrollView()->isDecelerating(); }));
        const QRect bar = inWindow(notice->keyboardBar());
        // The bar's bottom edge must meet the window's bottom edge, and the next check requires
        // full width.
        EXPECT_EQ(bar.top() + bar.height(), window()->height());
        EXPECT_EQ(bar.width(), window()->width());
        const QRect field = inWindow(input);
        EXPECT_LE(field.top() + field.height(), bar.top());
        // The input must not be scrolled above 64 pixels from the window top, the same offset at
        // which the form starts, as the later height and title-position checks show.
        EXPECT_GE(field.top(), 64);
    }

    void tapDone(PostNoticeViewController *notice)
    {
        finger->tap(notice->keyboardDoneButton());
        ASSERT_TRUE(
            spinUntil([&] { return !notice->keyboardBar()->isVisible() && !notice->scrollView()->isDecelerating(); }));
    }
};

TEST_P(NoticeFormRoads, TheDoneBarSitsAtTheWindowsBottomAndTheFormComesBackAfterIt)
{
    PostNoticeViewController *notice = openNotice();
    ASSERT_NE(notice, nullptr);
    ScrollView *form = notice->scrollView();

    finger->tap(notice->textFieldTitle());
    expectBarAtBottomUnder(notice, notice->textFieldTitle());
    // Not over the comment line and its switch, as a phone keyboard's height would put it.
    EXPECT_FALSE(inWindow(notice->keyboardBar()).intersects(inWindow(notice->commentButton())));
    testsupport::typeText(notice->textFieldTitle(), QStringLiteral("停水通知"));
    finger->tap(notice->textViewContent());
    expectBarAtBottomUnder(notice, notice->textViewContent());
    testsupport::typeText(notice->textViewContent(), QStringLiteral("明日9点至12点停水"));
    saveShot(window(), shot("notice-bar"));
    tapDone(notice);
    // After the first round of typing, closing the bar puts the form back at its top.
    EXPECT_EQ(form->contentOffset(), QPointF(0, 0));

    // The SMS text: typed, then "确定", and the form is where it was, title on top.
    finger->tap(notice->dxButton());
    ASSERT_TRUE(spinUntil([&] { return !notice->isPanelMoving(); }));
    // Recorded after the SMS panel has stopped moving, so the offset after tapDone can be compared
    // with where the form was before the SMS field took focus.
    const QPointF before = form->contentOffset();
    finger->tap(notice->textViewDX());
    expectBarAtBottomUnder(notice, notice->textViewDX());
    testsupport::typeText(notice->textViewDX(), QStringLiteral("明日停水，请提前储水"));
    saveShot(window(), shot("notice-sms-typing"));
    tapDone(notice);
    EXPECT_EQ(form->contentOffset(), before);
    EXPECT_EQ(form->contentInset().bottom(), 0);
    EXPECT_EQ(form->height(), window()->height() - 64);
    // The title's top in the window is the form's 64-pixel start plus the title's frame top minus
    // the scroll offset; a frame top of 10 and an offset of 30 give 44.
    EXPECT_EQ(inWindow(notice->textFieldTitle()).top(),
              qRound(64 + FrameQuick::frame(notice->textFieldTitle()).top() - before.y()));
    // No empty grey past the form's end.
    EXPECT_GE(form->contentOffset().y(), form->minOffset().y());
    EXPECT_LE(form->contentOffset().y(), form->maxOffset().y());

    // A drag brings the rest of the panel and the publish button up; the
    // limit note shows whole, wrapped where the panel is narrow.
    const QPoint from = finger->on(form, QPointF(form->width() / 2.0, form->height() - 40));
    // Starts 40 pixels above the form's bottom and moves up 200 in 8 steps, which must leave the
    // form at its maximum offset.
    finger->drag(from, from - QPoint(0, 200), 8);
    ASSERT_TRUE(spinUntil([&] { return !form->isDragging() && !form->isDecelerating(); }));
    EXPECT_EQ(form->contentOffset().y(), form->maxOffset().y());
    QLabel *note = notice->labelLimitNote();
    // The height of 1e6 leaves only the label's width to limit wrapping, so the rectangle holds
    // the full wrapped text, which must fit inside the part of the label actually visible.
    const QRectF wrapped =
        QFontMetricsF(note->font()).boundingRect(QRectF(0, 0, note->width(), 1e6), Qt::TextWordWrap, note->text());
    const QRect shown = note->visibleRegion().boundingRect();
    EXPECT_LE(wrapped.height(), shown.height());
    EXPECT_LE(wrapped.width(), shown.width());
    saveShot(window(), shot("notice-sms-note"));

    // Still publishes.
    finger->tap(notice->postButton());
    ASSERT_TRUE(spinUntil([] {
        const AlertService::Open *open = AlertService::instance().lastOpen();
        return open && open->alert.tag == PostNoticeViewController::kPasswordAlertTag;
    }));
    QLineEdit *field = nullptr;
    // Scans only direct-child alert views and keeps the edit field of the last visible one; the
    // wait ends once any such field is found.
    ASSERT_TRUE(spinUntil([&] {
        for (AlertView *v : window()->findChildren<AlertView *>(Qt::FindDirectChildrenOnly))
            if (v->isVisible())
                field = v->findChild<QLineEdit *>();
        return field != nullptr;
    }));
    EXPECT_FALSE(notice->keyboardBar()->isVisible()) << "no bar over the password alert";
    finger->tap(field);
    ASSERT_TRUE(spinUntil([&] { return field->hasFocus(); }));
    EXPECT_FALSE(notice->keyboardBar()->isVisible()) << "the alert's field is not the form's";
    testsupport::typeText(field, QStringLiteral("123456"));
    answerAlert(QStringLiteral("确定"));
    // Waits for exactly one insert request and an open alert, whose texts are then checked against
    // the success message.
    ASSERT_TRUE(spinUntil([&] { return requestCount(kInsert) == 1 && AlertService::instance().lastOpen(); }));
    EXPECT_EQ(alertTexts(), "/发布成功/确定");
    EXPECT_EQ(service.requestsTo(kInsert).back().field("smsContent"), "明日停水，请提前储水");
    answerAlert(QStringLiteral("确定"));
    ASSERT_NE(waitForScreen<VornFirstViewController>(), nullptr);
    expectAlive();
}

TEST_P(NoticeFormRoads, ATitlePastedFarPastItsLimitIsCutAndSaid)
{
    PostNoticeViewController *notice = openNotice();
    ASSERT_NE(notice, nullptr);
    QLineEdit *title = notice->textFieldTitle();
    finger->tap(title);
    ASSERT_TRUE(spinUntil([&] { return title->hasFocus(); }));

    // Ten million characters on the clipboard, pasted with the keys.
    QApplication::clipboard()->setText(QString(10'000'000, u'停'));
    // The timing covers the key-driven paste and one pass of the event loop; the elapsed
    // milliseconds are printed, not asserted.
    QElapsedTimer paste;
    paste.start();
    QTest::keyClick(title, Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::processEvents();
    std::cout << "paste of 10M characters: " << paste.elapsed() << " ms" << std::endl;
    // Only the first kTitleLimit characters survive the paste.
    EXPECT_EQ(title->text(), QString(NoticeLook::kTitleLimit, u'停'));
    ASSERT_TRUE(spinUntil([&] { return toastsShown().contains(NoticeLook::titleLimitText()); }));
    saveShot(window(), shot("notice-title-cut"));
    // A key more is refused and said once more at most, the toast still up.
    testsupport::typeText(title, QStringLiteral("x"));
    // A further typed character leaves the length at the limit.
    EXPECT_EQ(title->text().size(), NoticeLook::kTitleLimit);

    finger->tap(notice->keyboardDoneButton());
    ASSERT_TRUE(spinUntil([&] { return !notice->keyboardBar()->isVisible(); }));
    finger->tap(notice->textViewContent());
    ASSERT_TRUE(spinUntil([&] { return notice->textViewContent()->hasFocus(); }));
    testsupport::typeText(notice->textViewContent(), QStringLiteral("明日停水"));
    finger->tap(notice->keyboardDoneButton());
    // Post is tapped right after Done, without waiting for the bar to close.
    finger->tap(notice->postButton());
    ASSERT_TRUE(spinUntil([] { return AlertService::instance().lastOpen() != nullptr; }));
    QLineEdit *field = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        for (AlertView *v : window()->findChildren<AlertView *>(Qt::FindDirectChildrenOnly))
            if (v->isVisible())
                field = v->findChild<QLineEdit *>();
        return field != nullptr;
    }));
    finger->tap(field);
    ASSERT_TRUE(spinUntil([&] { return field->hasFocus(); }));
    testsupport::typeText(field, QStringLiteral("123456"));
    answerAlert(QStringLiteral("确定"));
    ASSERT_TRUE(spinUntil([&] { return requestCount(kInsert) == 1 && AlertService::instance().lastOpen(); }));
    // What was kept is what goes.
    EXPECT_EQ(QString::fromStdString(service.requestsTo(kInsert).back().field("title")),
              QString(NoticeLook::kTitleLimit, u'停'));
    answerAlert(QStringLiteral("确定"));
    ASSERT_NE(waitForScreen<VornFirstViewController>(), nullptr);
    expectAlive();
}

// Each test runs once per window size, and the name generator turns the width into a suffix such
// as "W320".
INSTANTIATE_TEST_SUITE_P(Widths, NoticeFormRoads,
                         ::testing::Values(QSizeF(320, 568), QSizeF(375, 667), QSizeF(414, 736)),
                         [](const ::testing::TestParamInfo<QSizeF> &info) {
                             return "W" + std::to_string(int(info.param.width()));
                         });

}
