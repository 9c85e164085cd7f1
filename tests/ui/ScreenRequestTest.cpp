#include "ui/ScreenRequest.h"

#include "device/NetworkAccess.h"
#include "support/ServiceFixture.h"

#include <gtest/gtest.h>

#include <QNetworkAccessManager>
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

struct Row
{
    QString id;
    static const JsonModel::Schema<Row> &schema()
    {
        static const JsonModel::Schema<Row> s{JSON_FIELD(Row, id)};
        return s;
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

// A large answer is read off the UI thread; a screen that goes meanwhile is
// not called back and its overlay is not touched, while what must happen
// whatever became of the screen still does.
TEST_F(ScreenRequestForms, AScreenGoneWhileItsLargeAnswerIsReadIsNotCalledBack)
{
    std::string rows = R"({"status":0,"list":[)";
    for (int i = 0; i < 200000; ++i)
        rows += i ? R"(,{"id":"7"})" : R"({"id":"7"})";
    s_service->answerJson(kPath, rows + "]}");
    for (const bool throughHandler : {false, true}) {
        SCOPED_TRACE(throughHandler ? "through a request class" : "a plain request");
        auto screen = std::make_unique<QWidget>();
        screen->show();
        int calledBack = 0;
        bool answered = false;
        QObject context;
        // The answer is in, not yet read: the screen goes.
        QObject::connect(qobject_cast<QNetworkAccessManager *>(NetworkAccess::manager()),
                         &QNetworkAccessManager::finished, &context, [&] {
                             QObject::disconnect(NetworkAccess::manager(), nullptr, &context, nullptr);
                             screen.reset();
                         });
        if (throughHandler) {
            ScreenRequest::handle<QList<Row>>(
                screen.get(),
                [&](HandlerCallback<QList<Row>> done) {
                    RequestHandler::send<QList<Row>>(request(), RequestHandler::listAt<Row>("list"),
                                                     [&answered, done](const HandlerResult<QList<Row>> &result) {
                                                         answered = true;
                                                         done(result);
                                                     });
                },
                [&](const HandlerResult<QList<Row>> &) { ++calledBack; });
        } else {
            ScreenRequest::Options options;
            options.always = [&](const std::optional<QJsonObject> &answer) { answered = answer.has_value(); };
            ScreenRequest::send(
                screen.get(), request(), [&](const std::optional<QJsonObject> &) { ++calledBack; },
                [&] { ++calledBack; }, options);
        }
        ASSERT_TRUE(spinUntil([&] { return answered; }));
        EXPECT_FALSE(screen);
        EXPECT_EQ(calledBack, 0);
        EXPECT_EQ(ZepHttpRequest::requestsOnTheirWay(), 0);
    }
}

}
