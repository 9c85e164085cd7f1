#include "RealTimeApp.h"

#include "desk/PostNoticeViewController.h"
#include "desk/VornOnjobPersonnelViewController.h"
#include "device/MapTileSource.h"
#include "device/TextBound.h"
#include "viewkit/DisplaySize.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <string>

// Alerts as a person meets them, in real time at each phone width: the
// notice's password asked by a double click on "发布" and typed at once,
// without a click on its field; the staff list's refusal of thousands of
// lines or of megabytes, whose "确定" stays on the window and answers it.
using namespace realtime;

namespace {

const std::string kInsert = "index.php/Manage/insert";
const std::string kUserList = "index.php/Home/Managenew/get_user_list";
enum Tile { kNoticeTile = 4, kStaffTile = 6 };

class AlertRoads : public WidthRoads
{
protected:
    void TearDown() override
    {
        WidthRoads::TearDown();
        MapTileSource::useTemplateForTesting(QString());
    }

    QString shot(const char *name) const
    {
        return QStringLiteral("%1-%2").arg(QString::fromLatin1(name)).arg(int(GetParam().width()));
    }

    // Keys as the keyboard sends them: to the window, which hands them to
    // whatever has the focus.
    void typeOnKeyboard(const QString &text)
    {
        for (const QChar ch : text)
            QTest::keyClick(window()->windowHandle(), ch.toLatin1());
    }

    AlertView *alertOnScreen() const
    {
        AlertView *top = nullptr;
        for (AlertView *v : window()->findChildren<AlertView *>(Qt::FindDirectChildrenOnly))
            if (v->isVisible())
                top = v;
        return top;
    }

    PostNoticeViewController *openNoticeForm()
    {
        VornFirstViewController *hub = waitForScreen<VornFirstViewController>();
        if (!hub)
            return nullptr;
        finger->tap(hub->tile(kNoticeTile));
        return waitForScreen<PostNoticeViewController>();
    }

    void fillForm(PostNoticeViewController *notice)
    {
        finger->tap(notice->textFieldTitle());
        ASSERT_TRUE(spinUntil([&] { return notice->textFieldTitle()->hasFocus(); }));
        testsupport::typeText(notice->textFieldTitle(), QStringLiteral("停水通知"));
        finger->tap(notice->textViewContent());
        ASSERT_TRUE(spinUntil([&] { return notice->textViewContent()->hasFocus(); }));
        testsupport::typeText(notice->textViewContent(), QStringLiteral("明日9点至12点停水"));
        finger->tap(notice->keyboardDoneButton());
        ASSERT_TRUE(spinUntil([&] { return !notice->keyboardBar()->isVisible(); }));
        ASSERT_TRUE(spinUntil([&] { return notice->postButton()->visibleRegion().boundingRect().height() > 10; }));
    }

    // "发布" double clicked, the password typed straight away and Enter.
    void publishWithDoubleClick(PostNoticeViewController *notice)
    {
        finger->doubleClick(notice->postButton());
        ASSERT_TRUE(spinUntil([] {
            const AlertService::Open *open = AlertService::instance().lastOpen();
            return open && open->alert.tag == PostNoticeViewController::kPasswordAlertTag;
        }));
        AlertView *alert = nullptr;
        ASSERT_TRUE(spinUntil([&] { return (alert = alertOnScreen()) != nullptr; }));
        auto *field = alert->findChild<QLineEdit *>();
        ASSERT_NE(field, nullptr);
        // The second click of the double click took nothing from the field.
        EXPECT_TRUE(field->hasFocus());
        typeOnKeyboard(QStringLiteral("123456"));
        EXPECT_EQ(field->text(), "123456");
        QTest::keyClick(window()->windowHandle(), Qt::Key_Return);
    }
};

TEST_P(AlertRoads, ADoubleClickOnPostAsksThePasswordWhichIsTypedAtOnce)
{
    launch();
    ASSERT_NE(signIn(), nullptr);
    PostNoticeViewController *notice = openNoticeForm();
    ASSERT_NE(notice, nullptr);
    fillForm(notice);
    publishWithDoubleClick(notice);
    ASSERT_TRUE(spinUntil([&] { return requestCount(kInsert) == 1 && AlertService::instance().lastOpen(); }));
    EXPECT_EQ(alertTexts(), "/发布成功/确定");
    EXPECT_EQ(service.requestsTo(kInsert).back().field("title"), "停水通知");
    answerAlert(QStringLiteral("确定"));
    ASSERT_NE(waitForScreen<VornFirstViewController>(), nullptr);
    expectAlive();
}

// The staff list refused with a message a screen cannot hold: the alert
// shows its start, scrolls it within the window, and its "确定" is on the
// window and answers it.
TEST_P(AlertRoads, AHugeServerMessageLeavesTheAlertsButtonOnTheWindow)
{
    MapTileSource::useTemplateForTesting(
        QStringLiteral("http://%1/tiles/{z}/{x}/{y}.png").arg(QString::fromStdString(service.hostPort())));
    struct Case
    {
        const char *what;
        std::string message;
    };
    std::string lines;
    for (int i = 0; i < 3000; ++i)
        lines += "第" + std::to_string(i + 1) + "行\\n";
    const Case cases[] = {
        {"3,000 lines", lines},
        {"10 MB", std::string(10 * 1000 * 1000, 'x')},
    };
    launch();
    VornFirstViewController *hub = signIn();
    ASSERT_NE(hub, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        service.answerJson(kUserList, R"({"code":402,"message":")" + c.message + R"(","data":null})");
        finger->tap(hub->tile(kStaffTile));
        ASSERT_NE(waitForScreen<VornOnjobPersonnelViewController>(true), nullptr);
        AlertView *alert = nullptr;
        ASSERT_TRUE(spinUntil([&] { return (alert = alertOnScreen()) != nullptr; }, 30000));
        const QString message = AlertService::instance().lastOpen()->alert.message;
        EXPECT_EQ(message.size(), TextBound::kShort + 1);
        EXPECT_TRUE(message.endsWith(QChar(0x2026)));
        // The card within the window, the message scrolling inside it.
        const QRect card(alert->card()->mapTo(window(), QPoint(0, 0)), alert->card()->size());
        EXPECT_TRUE(window()->rect().contains(card)) << card.y() << "+" << card.height();
        ASSERT_NE(alert->messageArea(), nullptr);
        EXPECT_GT(alert->messageArea()->verticalScrollBar()->maximum(), 0);
        QPushButton *ok = alertButton(QStringLiteral("确定"));
        ASSERT_NE(ok, nullptr);
        EXPECT_TRUE(window()->rect().contains(QRect(ok->mapTo(window(), QPoint(0, 0)), ok->size())));
        EXPECT_EQ(ok->visibleRegion().boundingRect().size(), ok->size());
        saveShot(window(), shot(c.message.size() > 100000 ? "alert-10mb" : "alert-3000-lines"));
        answerAlert(QStringLiteral("确定"));
        auto *screen = waitForScreen<VornOnjobPersonnelViewController>();
        ASSERT_NE(screen, nullptr);
        tapBack(screen);
        hub = waitForScreen<VornFirstViewController>();
        ASSERT_NE(hub, nullptr);
    }
    expectAlive();
}

INSTANTIATE_TEST_SUITE_P(Widths, AlertRoads, ::testing::Values(QSizeF(320, 568), QSizeF(375, 667), QSizeF(414, 736)),
                         [](const ::testing::TestParamInfo<QSizeF> &info) {
                             return "W" + std::to_string(int(info.param.width()));
                         });

} // namespace
