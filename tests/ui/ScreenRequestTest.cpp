#include "ui/ScreenRequest.h"

#include "support/ServiceFixture.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QWidget>

#include <memory>

namespace {

using testsupport::spinUntil;

const std::string kPath = "index.php/Repair/reply";

class ScreenRequestForms : public testsupport::ServiceTest
{
protected:
    ZepHttpRequest request(const std::string &path = kPath) const
    {
        return ZepHttpRequest(url(QString::fromStdString(path)));
    }
    void sendForm(QWidget *screen, const QString &form, int *answers)
    {
        ScreenRequest::Options options;
        options.form = form;
        ScreenRequest::send(
            screen, request(), [answers](const std::optional<QJsonObject> &) { ++*answers; }, [answers] { ++*answers; },
            options);
    }
};

// A double tap (or a second Enter) on a form's send while its answer is on the
// way sends nothing more; once the answer came the form sends again; other
// forms and screens are not held up.
TEST_F(ScreenRequestForms, AFormSendsOnceUntilItsAnswer)
{
    s_service->answer(kPath, fake::Reply{200, "application/json", R"({"status":0})", 300});
    QWidget screen, other;
    int answers = 0;
    sendForm(&screen, "reply", &answers);
    sendForm(&screen, "reply", &answers);
    EXPECT_TRUE(logged("send: reply waits for its answer"));
    sendForm(&screen, "price", &answers);
    sendForm(&other, "reply", &answers);
    ASSERT_TRUE(spinUntil([&] { return answers == 3; }));
    EXPECT_EQ(requestCount(kPath), 3u);

    sendForm(&screen, "reply", &answers);
    ASSERT_TRUE(spinUntil([&] { return answers == 4; }));
    EXPECT_EQ(requestCount(kPath), 4u);

    // A failure ends the wait as an answer does.
    s_service->answer(kPath, fake::Reply{500, "text/plain", "down"});
    sendForm(&screen, "reply", &answers);
    ASSERT_TRUE(spinUntil([&] { return answers == 5; }));
    sendForm(&screen, "reply", &answers);
    ASSERT_TRUE(spinUntil([&] { return answers == 6; }));
    EXPECT_EQ(requestCount(kPath), 6u);
}

TEST_F(ScreenRequestForms, AHandlerFormSendsOnceUntilItsResult)
{
    auto screen = std::make_unique<QWidget>();
    screen->show();
    std::vector<HandlerCallback<int>> pending;
    int results = 0;
    auto start = [&](HandlerCallback<int> done) { pending.push_back(std::move(done)); };
    auto send = [&] {
        ScreenRequest::handle<int>(
            screen.get(), start, [&](const HandlerResult<int> &) { ++results; },
            ScreenRequest::Options::forForm("report"));
    };
    send();
    send();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_TRUE(overlayShown(screen.get()));
    pending[0](1);
    EXPECT_EQ(results, 1);
    EXPECT_FALSE(overlayShown(screen.get()));
    send();
    ASSERT_EQ(pending.size(), 2u);
    // The screen goes before its answer: nothing is called back.
    screen.reset();
    pending[1](2);
    EXPECT_EQ(results, 1);
}

}
