/*
 * Checks the 80-unit description rule and the report-problem screen on the shared result-screen
 * fixture. DescriptionRule is called directly first. After that, each screen that has the limit is
 * opened and driven with real key, paste and input-method events, and its text and alerts are
 * inspected. ReportProblem cases press the submit button, wait with sendSettled, and compare what
 * the fake service recorded. Each case pops to the root, flushes deletes and closes alerts before
 * the next one, so alert counts and the once-per-screen cut notice start fresh.
 */
#include "CheckResultTestSupport.h"

#include "patrol/PatrolDescription.h"
#include "patrol/VornProblemDetailViewController.h"
#include "patrol/VornRecordHistoryViewController.h"
#include "ui/DesignScale.h"
#include "ui/NavBarView.h"
#include "ui/TarnTool.h"

using namespace patroltest;

namespace {

const QString kEmoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // two UTF-16 units
// lastAlert renders an alert as title, message and button joined by slashes, as the strings here
// show. This is the one raised when the limit refuses or cuts input.
const QString kTooLong = "提示/字数请限制在80字内/确定";

TEST(DescriptionRule, ChangesAllowedAndCutsByTheLimit)
{
    // length is the current text in UTF-16 units, range is how many of them the change replaces,
    // and replacement is how many it inserts. allowed is the expected verdict under a limit of 80.
    struct Case
    {
        int length, range, replacement;
        bool allowed;
    };
    // Below the limit any change passes, even {79,0,5}, which would end at 84. At or over the
    // limit, only a change that removes more than it adds passes: {80,1,0} and {80,3,2} pass,
    // {80,2,2} stays at 80 and is refused, and {95,5,1} passes although it still ends over the
    // limit at 91.
    const Case cases[] = {
        {79, 0, 1, true}, {79, 0, 5, true},  {80, 0, 1, false}, {80, 1, 0, true},
        {80, 3, 2, true}, {80, 2, 2, false}, {95, 0, 0, false}, {95, 5, 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " " << c.range << " " << c.replacement);
        EXPECT_EQ(DescriptionRule::mayChange(80, c.length, c.range, c.replacement), c.allowed);
        // A limit of 0 switches the rule off, so every row passes.
        EXPECT_TRUE(DescriptionRule::mayChange(0, c.length, c.range, c.replacement)) << "no limit";
    }
    // cutLength gives how many UTF-16 units to keep: 100 plain letters are cut to 80.
    EXPECT_EQ(DescriptionRule::cutLength(QString(100, 'a'), 80), 80);
    // 79 letters plus the emoji make 81 units, and keeping 80 would split the pair, so the cut
    // falls back to 79.
    EXPECT_EQ(DescriptionRule::cutLength(QString(79, 'a') + kEmoji, 80), 79) << "the pair stays whole";
    // 78 letters plus the emoji end exactly at 80, so only the trailing b is dropped.
    EXPECT_EQ(DescriptionRule::cutLength(QString(78, 'a') + kEmoji + "b", 80), 80);
    EXPECT_EQ(DescriptionRule::cutLength("abc", 80), 3);
}

// The 80-unit rule on both inputs that have it, through real key, paste and
// input-method events.
class EightyUnits : public ResultScreenTest
{
protected:
    // name labels the SCOPED_TRACE, and open brings up the screen and returns the input that
    // carries the limit.
    struct Input
    {
        const char *name;
        std::function<QPlainTextEdit *(EightyUnits &)> open;
    };
    static std::vector<Input> inputs()
    {
        return {
            {"inspection result",
             [](EightyUnits &t) -> QPlainTextEdit * {
                 auto *vc = t.openResult<VornCheckDeviceSucceedViewController>(1, "304");
                 // On the inspection result screen the description input is only reached after the
                 // problem button is clicked.
                 click(vc->problrmButton());
                 return vc->describeTextView();
             }},
            {"problem report",
             [](EightyUnits &t) -> QPlainTextEdit * { return t.openReport(2, "205")->describeTextView(); }},
        };
    }
    // Focus comes first so keyClicks goes through the normal key path. Each plain letter is one
    // unit, so n letters give length n.
    void fill(QPlainTextEdit *view, int n)
    {
        view->setFocus();
        QTest::keyClicks(view, QString(n, 'a'));
    }
};

TEST_F(EightyUnits, TypingPastingAndComposingFollowTheRule)
{
    for (const Input &input : inputs()) {
        SCOPED_TRACE(input.name);
        QPlainTextEdit *view = input.open(*this);
        ASSERT_NE(view, nullptr);
        fill(view, 80);
        EXPECT_EQ(view->toPlainText().size(), 80);
        EXPECT_EQ(alertCount(), 0);

        // At 80 every further character is refused with the alert, each time.
        type(view, "b");
        EXPECT_EQ(lastAlert(), kTooLong);
        type(view, "c");
        // The second refusal opens another alert while the first is still open, so the count
        // reaches 2 rather than staying at 1.
        EXPECT_EQ(alertCount(), 2);
        EXPECT_EQ(view->toPlainText(), QString(80, 'a'));
        AlertService::instance().closeAllForTesting();
        QTest::keyClick(view, Qt::Key_Backspace);
        EXPECT_EQ(view->toPlainText().size(), 79);
        EXPECT_EQ(alertCount(), 0) << "backspace works silently";

        // A two-unit character that would end past 80 is not halved.
        type(view, kEmoji);
        // 79 + 2 would be 81, so the whole emoji is refused and the text stays at 79 with no lone
        // high surrogate left at the end.
        EXPECT_EQ(view->toPlainText().size(), 79);
        EXPECT_FALSE(view->toPlainText().back().isHighSurrogate());
        EXPECT_EQ(lastAlert(), kTooLong) << "the first cut is told";
        AlertService::instance().closeAllForTesting();

        // Paste of 100 into an empty input: the first 80, told no more once told.
        view->clear();
        paste(view, QString(100, 'p'));
        // The emoji cut above already raised the alert on this screen, so this paste is cut to 80
        // silently.
        EXPECT_EQ(view->toPlainText(), QString(80, 'p'));
        EXPECT_EQ(alertCount(), 0) << "later cuts are silent";
        view->clear();
        paste(view, QString(100, 'q'));
        EXPECT_EQ(view->toPlainText(), QString(80, 'q'));
        EXPECT_EQ(alertCount(), 0);

        // An input-method commit is cut only once the composition is over.
        view->clear();
        fill(view, 78);
        // A preedit-only event carries no commit string, so the text stays at 78 while composing.
        QInputMethodEvent compose("nihao", {});
        QApplication::sendEvent(view, &compose);
        EXPECT_EQ(view->toPlainText().size(), 78);
        QInputMethodEvent commit;
        commit.setCommitString(QString::fromUtf8("你好吗"));
        QApplication::sendEvent(view, &commit);
        // Three committed characters into 78 leave room for two, so the third is cut and the text
        // ends at exactly 80.
        EXPECT_EQ(view->toPlainText().size(), 80);
        EXPECT_TRUE(view->toPlainText().endsWith(QString::fromUtf8("你好")));
        // The screen is popped and deleted so the next input starts on a fresh screen whose first
        // cut is told again.
        nav()->popToRootViewControllerAnimated(false);
        flushDeletes();
        AlertService::instance().closeAllForTesting();
    }
}

TEST_F(EightyUnits, TheFirstPasteOfAScreenIsToldAndTheNextIsNot)
{
    for (const Input &input : inputs()) {
        SCOPED_TRACE(input.name);
        QPlainTextEdit *view = input.open(*this);
        view->setFocus();
        // Nothing has been cut on this new screen yet, so the first over-long paste raises the
        // alert.
        paste(view, QString(100, 'p'));
        EXPECT_EQ(view->toPlainText().size(), 80);
        EXPECT_EQ(lastAlert(), kTooLong);
        AlertService::instance().closeAllForTesting();
        view->clear();
        // The second paste on the same screen is cut just the same but raises no alert.
        paste(view, QString(100, 'p'));
        EXPECT_EQ(view->toPlainText().size(), 80);
        EXPECT_EQ(alertCount(), 0);
        nav()->popToRootViewControllerAnimated(false);
        flushDeletes();
    }
}

TEST_F(EightyUnits, ThePatrolDescriptionHasNoLimit)
{
    // The kind-2 success screen's description has no limit: 120 typed plus 100 pasted give 220
    // units and no alert.
    auto *vc = openResult<VornCheckSuccessViewController>(2, "204");
    click(vc->problrmButton());
    fill(vc->describeTextView(), 120);
    paste(vc->describeTextView(), QString(100, 'p'));
    EXPECT_EQ(vc->describeTextView()->toPlainText().size(), 220);
    EXPECT_EQ(alertCount(), 0);
}

using ReportProblem = ResultScreenTest;

TEST_F(ReportProblem, ChecksBeforeSubmittingInTheirOrder)
{
    struct Case
    {
        const char *name;
        QString reason;
        int photos;
        QString alert; // empty: sent
    };
    // The first row shows the reason is checked before the photos. The third shows that a reason
    // made only of spaces counts as given.
    const Case cases[] = {
        {"no reason, even with photos", "", 2, "提示/请输入无法完成签到的理由/确定"},
        {"a reason without photos", "门被锁住", 0, "提示/请上传现场图片/确定"},
        {"a reason of spaces with a photo is sent", "  ", 1, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        s_service->clearRequests();
        auto *vc = openReport(2, "204");
        // An empty reason is simply not typed, so the input stays blank.
        if (!c.reason.isEmpty()) {
            vc->describeTextView()->setFocus();
            type(vc->describeTextView(), c.reason);
        }
        addPhotos(vc->photoRow(), c.photos);
        click(vc->submitButton());
        // sendSettled waits until the submission settles, whether a request went out or an alert
        // stopped it.
        sendSettled(vc);
        if (c.alert.isEmpty()) {
            EXPECT_EQ(requestCount(kReport), 1u);
        } else {
            EXPECT_EQ(requestCount(kReport), 0u);
            EXPECT_EQ(lastAlert(), c.alert);
        }
        AlertService::instance().closeAllForTesting();
        nav()->popToRootViewControllerAnimated(false);
        flushDeletes();
    }
}

TEST_F(ReportProblem, SendsTheUnableToCheckReportAndOpensTheProblemDetail)
{
    struct Case
    {
        unsigned kind;
        const char *point;
        bool history;
        unsigned detailType;
    };
    // Kind 2 at point 206 has no history button, while kind 1 at point 306 has one. The detail
    // view type follows the kind.
    const Case cases[] = {{2, "206", false, 2}, {1, "306", true, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        s_service->clearRequests();
        auto *vc = openReport(c.kind, c.point);
        EXPECT_EQ(vc->navBar()->labelTitle()->text(), "上报问题");
        EXPECT_EQ(vc->describeTextView()->textViewLabel()->text(), VornReportProblemViewController::kPlaceholder);
        // historyBtn can be null for a kind without the button, so it is checked before isVisible.
        EXPECT_EQ(vc->historyBtn() != nullptr && vc->historyBtn()->isVisible(), c.history);
        vc->describeTextView()->setFocus();
        QCoreApplication::processEvents();
        ASSERT_TRUE(vc->describeTextView()->hasFocus());
        EXPECT_EQ(vc->describeTextView()->textViewLabel()->text(), "") << "the placeholder goes when editing begins";
        type(vc->describeTextView(), "门被锁住");
        addPhotos(vc->photoRow(), 3);
        // With three photos the add button hides.
        EXPECT_FALSE(vc->photoRow()->addPhotoBtn()->isVisible());
        if (c.kind == 2)
            saveShot(m_window, "report-problem");
        click(vc->submitButton());
        ASSERT_TRUE(sendSettled(vc));
        const fake::RecordedRequest sent = lastRequest(kReport);
        // type carries the kind, date is today's, status is 2, flag is 0, and lng and lat go out
        // empty.
        const std::map<std::string, std::string> expected{
            {"mid", "101"},
            {"plan_id", task(c.kind).plan_id.toStdString()},
            {"point_id", c.point},
            {"line_id", task(c.kind).line_id.toStdString()},
            {"date", TarnTool::getCurrentDayString("yyyy-MM-dd").toStdString()},
            {"type", std::to_string(c.kind)},
            {"phonetype", "ios"},
            {"status", "2"},
            {"content", "门被锁住"},
            {"lng", ""},
            {"lat", ""},
            {"flag", "0"},
            {"appversion", "1.0.0"},
        };
        EXPECT_EQ(sent.fields, expected);
        std::vector<std::string> files;
        for (const fake::RecordedFile &f : sent.files)
            files.push_back(f.field + "=" + f.filename);
        // Photos are sent as img1 to img3 in the order they were added, with file names indexed
        // from 0.
        EXPECT_EQ(files, (std::vector<std::string>{"img1=IDImageCache_0.png", "img2=IDImageCache_1.png",
                                                   "img3=IDImageCache_2.png"}));

        // On success the problem detail is pushed with the report's point, plan and date, come
        // type 2, mid 101, and the kind as its view type.
        auto *detail = dynamic_cast<VornProblemDetailViewController *>(nav()->topViewController());
        ASSERT_NE(detail, nullptr);
        EXPECT_EQ(detail->point_id(), c.point);
        EXPECT_EQ(detail->plan_id(), task(c.kind).plan_id);
        EXPECT_EQ(detail->currentTime(), TarnTool::getCurrentDayString("yyyy-MM-dd"));
        EXPECT_EQ(detail->comeTypeInt(), 2);
        EXPECT_EQ(detail->mid(), "101");
        EXPECT_EQ(detail->problemDetailViewType(), c.detailType);
        EXPECT_EQ(nav()->viewControllers().at(nav()->viewControllers().size() - 2), vc) << "the report stays under it";
        nav()->popToRootViewControllerAnimated(false);
        flushDeletes();
    }
}

TEST_F(ReportProblem, ARefusalKeepsTheReasonAndPhotosForASecondTry)
{
    // Here the first submission for point 205 is answered with a refusal. The screen must keep the
    // typed reason and the photo.
    auto *vc = openReport(2, "205");
    vc->describeTextView()->setFocus();
    type(vc->describeTextView(), "门被锁住");
    addPhotos(vc->photoRow(), 1);
    click(vc->submitButton());
    ASSERT_TRUE(sendSettled(vc));
    EXPECT_EQ(lastAlert(), "提示/服务器繁忙，上报未成功，请再次提交/确定");
    EXPECT_EQ(nav()->topViewController(), vc);
    EXPECT_EQ(vc->describeTextView()->toPlainText(), "门被锁住");
    EXPECT_EQ(vc->photoRow()->photoArray().size(), 1);
    // Answering the alert's first button closes it. A second submit from the same screen then
    // reaches the problem detail, which makes two requests in all.
    AlertService::instance().answerLast(0);
    click(vc->submitButton());
    ASSERT_TRUE(spinUntil([&] { return dynamic_cast<VornProblemDetailViewController *>(nav()->topViewController()); }));
    EXPECT_EQ(requestCount(kReport), 2u);
}

TEST_F(ReportProblem, TheInspectionHistoryButtonOpensThePointsRecords)
{
    auto *vc = openReport(1, "306");
    ASSERT_NE(vc->historyBtn(), nullptr);
    const double s = designScale();
    // The button's left edge sits 70 design units, scaled by designScale, in from 375.
    EXPECT_DOUBLE_EQ(FrameQuick::left(vc->historyBtn()), 375 - 70 * s);
    click(vc->historyBtn());
    auto *history = dynamic_cast<VornRecordHistoryViewController *>(nav()->topViewController());
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->point_id(), "306");
    EXPECT_EQ(history->comeTypeInt(), 1);
    EXPECT_EQ(history->recordHistoryViewType(), 1u);
    // A kind-2 report creates no history button at all.
    auto *patrol = openReport(2, "206");
    EXPECT_EQ(patrol->historyBtn(), nullptr);
}

}
