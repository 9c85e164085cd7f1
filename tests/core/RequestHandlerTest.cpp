/*
 * Checks how RequestHandler turns a parsed JSON answer into either a model or a HandlerError, for
 * both the status form and the code form, and how send delivers that outcome through its callback.
 * The table tests give resultFor an optional answer object, a mapping built by objectAt, listAt or
 * wholeAnswer, and a Refusal choice, then compare a one-line text of the outcome. The send tests
 * run against the shared fake service of ServiceTest and spin the event loop until the callback
 * fires, so each one depends on the service answering the path registered just before it.
 */
#include "CoreTestSupport.h"

#include "core/CodeAnswer.h"
#include "core/RequestHandler.h"

#include <QJsonDocument>
#include <QTcpServer>
#include <QThread>

namespace {

// Two text fields whose schema lists both, so JsonModel can fill a model from an answer object by
// key; the schema is a function-local static built on first call and shared by every mapping.
struct InfoModel
{
    QString name;
    QString job;
    static const JsonModel::Schema<InfoModel> &schema()
    {
        static const JsonModel::Schema<InfoModel> s{JSON_FIELD(InfoModel, name), JSON_FIELD(InfoModel, job)};
        return s;
    }
};

// Yields the object only when the top level is a JSON object; malformed text or an array gives
// nullopt, the same value the tables use for a missing answer.
std::optional<QJsonObject> answer(const char *json)
{
    const QJsonDocument d = QJsonDocument::fromJson(json);
    if (!d.isObject())
        return std::nullopt;
    return d.object();
}

// Flattens an outcome to one comparable string: an error as domain and code joined by colons, a
// model by its name only, so job is never compared here.
QString outcomeText(const HandlerResult<InfoModel> &result)
{
    if (const auto *error = std::get_if<HandlerError>(&result))
        return "error:" + error->domain + ":" + QString::number(error->code);
    return "model:" + std::get<InfoModel>(result).name;
}

TEST(RequestHandler, AnswerBecomesModelOrHandlerError)
{
    using RequestHandler::Refusal;
    // Status form: any failure ends with code 401. With ServerMessage the server's msg becomes the
    // domain only when the answer carries one; otherwise, and always with NoMoreData, the fixed
    // text is used. A text status of "0" or a missing status counts as success.
    const struct
    {
        const char *answer; // null: no answer
        Refusal refusal;
        QString expected;
    } cases[] = {
        {nullptr, Refusal::NoMoreData, "error:暂无更多数据:401"},
        {R"({"status":1,"msg":"无权限","minfo":{"name":"张伟"}})", Refusal::NoMoreData, "error:暂无更多数据:401"},
        {R"({"status":1,"msg":"该点位不属于本任务"})", Refusal::ServerMessage, "error:该点位不属于本任务:401"},
        {R"({"status":2})", Refusal::ServerMessage, "error:暂无更多数据:401"},
        {nullptr, Refusal::ServerMessage, "error:暂无更多数据:401"},
        {R"({"status":"0","minfo":{"name":"张伟"}})", Refusal::NoMoreData, "model:张伟"},
        {R"({"minfo":{"name":"李娜"}})", Refusal::NoMoreData, "model:李娜"},
        {R"({"status":0,"minfo":null})", Refusal::NoMoreData, "error:暂无更多数据:401"},
        {R"({"status":0,"minfo":[]})", Refusal::NoMoreData, "error:暂无更多数据:401"},
        {R"({"status":0})", Refusal::NoMoreData, "error:暂无更多数据:401"},
    };
    // objectAt maps the object under the key; null, an array or a missing key all fail the
    // mapping, which resultFor reports as an error even though status is 0.
    const auto map = RequestHandler::objectAt<InfoModel>("minfo");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer ? c.answer : "(none)");
        const auto a = c.answer ? answer(c.answer) : std::nullopt;
        EXPECT_EQ(outcomeText(RequestHandler::resultFor<InfoModel>(a, map, c.refusal)), c.expected);
    }
}

// The code form ("code" 200 for success): a 401 and a refusal are told apart,
// and the refusal carries the server's code and "message", empty included.
TEST(RequestHandler, AnswerOfTheCodeForm)
{
    using RequestHandler::Refusal;
    // Code form: code 200 as number or text is success. A status-form answer has no code, so it
    // reads as code 0 with an empty domain. Code 401 always gets the fixed text, even with a
    // message. Other codes keep the server's code and message, with an empty domain when message
    // is absent. With NoMoreData every failure collapses to the fixed text and 401.
    const struct
    {
        const char *answer; // null: no answer
        Refusal refusal;
        QString expected;
    } cases[] = {
        {R"({"code":200,"name":"张伟"})", Refusal::ServerMessage, "model:张伟"},
        {R"({"code":"200","name":"李娜"})", Refusal::ServerMessage, "model:李娜"},
        {R"({"status":0,"name":"张伟"})", Refusal::ServerMessage, "error::0"},
        {R"({"code":401,"message":"没有了"})", Refusal::ServerMessage, "error:暂无更多数据:401"},
        {R"({"code":500,"message":"服务器忙"})", Refusal::ServerMessage, "error:服务器忙:500"},
        {R"({"code":500,"message":"暂无更多数据"})", Refusal::ServerMessage, "error:暂无更多数据:500"},
        {R"({"code":500})", Refusal::ServerMessage, "error::500"},
        {nullptr, Refusal::ServerMessage, "error::0"},
        {R"({"code":500,"message":"服务器忙"})", Refusal::NoMoreData, "error:暂无更多数据:401"},
        {nullptr, Refusal::NoMoreData, "error:暂无更多数据:401"},
    };
    // wholeAnswer maps the entire answer object, so name is read from the top level rather than
    // from a nested key.
    const auto map = RequestHandler::wholeAnswer<InfoModel>();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer ? c.answer : "(none)");
        const auto a = c.answer ? answer(c.answer) : std::nullopt;
        EXPECT_EQ(
            outcomeText(RequestHandler::resultFor<InfoModel>(a, map, c.refusal, RequestHandler::AnswerForm::Code)),
            c.expected);
    }
}

TEST(RequestHandler, ListPayloadNeedsAnArray)
{
    // listAt accepts only an array under the key: null, an object or a missing key give nullopt,
    // and a two-element array gives two models.
    const auto map = RequestHandler::listAt<InfoModel>("list");
    EXPECT_FALSE(map(*answer(R"({"list":null})")).has_value());
    EXPECT_FALSE(map(*answer(R"({"list":{}})")).has_value());
    EXPECT_FALSE(map(*answer(R"({})")).has_value());
    const auto list = map(*answer(R"({"list":[{"name":"a"},{"name":"b"}]})"));
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(list->size(), 2);
}

TEST(AnswerForms, StatusAndCode)
{
    // status reads as 0 when missing and is converted from text or a double; msg is rendered as
    // text even when it is a number. CodeAnswer reads code and time_interval from text the same
    // way, and code is 0 on an empty object.
    EXPECT_EQ(StatusAnswer(*answer(R"({"msg":"x"})")).status(), 0);
    EXPECT_EQ(StatusAnswer(*answer(R"({"status":"401"})")).status(), 401);
    EXPECT_EQ(StatusAnswer(*answer(R"({"status":1.0,"msg":5})")).msg(), "5");
    // A missing answer never counts as success.
    EXPECT_FALSE(StatusAnswer::succeeded(std::nullopt));
    const CodeAnswer code(*answer(R"({"code":"200","time_interval":"300","message":"ok","data":[1]})"));
    EXPECT_TRUE(code.isSuccess());
    EXPECT_EQ(code.timeInterval(), 300);
    EXPECT_TRUE(code.data().isArray());
    EXPECT_EQ(CodeAnswer(*answer(R"({})")).code(), 0);
}

class RequestHandlerSend : public ServiceTest
{};

// Three sends share one results vector: a mapped success, a failure to a closed port reported as
// an error, and a Silent failure. The final comparison expects two entries, which proves the
// Silent one added nothing.
TEST_F(RequestHandlerSend, CallsBackOnceWithModelOrFailure)
{
    s_service->answerJson("index.php/Home/Property/index", R"({"status":0,"minfo":{"name":"张伟","job":"保安队长"}})");
    std::vector<QString> results;
    RequestHandler::send<InfoModel>(ZepHttpRequest(url("index.php/Home/Property/index")),
                                    RequestHandler::objectAt<InfoModel>("minfo"),
                                    [&](const HandlerResult<InfoModel> &r) { results.push_back(outcomeText(r)); });
    ASSERT_TRUE(spinUntil([&] { return !results.empty(); }));

    // Binding port 0 on localhost and closing the server again leaves a port that nothing listens
    // on, so the send fails to connect without any outside host.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const QString closed = QStringLiteral("http://127.0.0.1:%1/x").arg(probe.serverPort());
    probe.close();
    RequestHandler::send<InfoModel>(ZepHttpRequest(closed), RequestHandler::objectAt<InfoModel>("minfo"),
                                    [&](const HandlerResult<InfoModel> &r) { results.push_back(outcomeText(r)); });
    ASSERT_TRUE(spinUntil([&] { return results.size() == 2; }));

    // The silent form calls nothing on failure; the failure's log line shows it was delivered.
    m_log.clear();
    RequestHandler::send<InfoModel>(ZepHttpRequest(closed), RequestHandler::objectAt<InfoModel>("minfo"),
                                    [&](const HandlerResult<InfoModel> &r) { results.push_back(outcomeText(r)); },
                                    {RequestHandler::Refusal::NoMoreData, RequestHandler::OnFailure::Silent});
    // A Silent send has no callback to wait on, so the wait is on its log line; the extra
    // processEvents lets any late callback run before the vector is compared.
    ASSERT_TRUE(spinUntil([&] { return logged("请求失败------:" + closed); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(results, (std::vector<QString>{"model:张伟", "error:请求失败，请稍后重试:401"}));
}

// A request class's answer is mapped where it is parsed: a large one off the
// UI thread, whose log lines come on the UI thread before the callback runs.
TEST_F(RequestHandlerSend, ALargeAnswerIsMappedOffTheUiThread)
{
    // A 20-row page is mapped on the UI thread and keeps all 20 models; 5,000 rows are mapped on
    // another thread and the result is cut to 1000 models.
    struct Case
    {
        const char *name;
        int rows;
        bool mappedOnUiThread;
        int models;
    };
    const Case cases[] = {
        {"a page", 20, true, 20},
        {"5,000 rows", 5000, false, 1000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString rows;
        for (int i = 0; i < c.rows; ++i)
            rows += QStringLiteral(R"(%1{"name":"张伟%2","job":"保安队长"})").arg(i ? "," : "").arg(i);
        s_service->answerJson("index.php/list", QStringLiteral(R"({"status":0,"list":[%1]})").arg(rows).toStdString());
        m_log.clear();
        std::optional<bool> mappedOnUiThread;
        QThread *uiThread = QThread::currentThread();
        const auto list = RequestHandler::listAt<InfoModel>("list");
        int models = -1;
        RequestHandler::send<QList<InfoModel>>(
            ZepHttpRequest(url("index.php/list")),
            [&, uiThread](const QJsonObject &answer) {
                mappedOnUiThread = QThread::currentThread() == uiThread;
                return list(answer);
            },
            [&](const HandlerResult<QList<InfoModel>> &r) {
                EXPECT_EQ(QThread::currentThread(), uiThread);
                Log::line("called back");
                models = isHandlerError(r) ? -2 : int(std::get<QList<InfoModel>>(r).size());
            });
        ASSERT_TRUE(spinUntil([&] { return models != -1; }));
        EXPECT_EQ(mappedOnUiThread, c.mappedOnUiThread);
        EXPECT_EQ(models, c.models);
        // The cut line is expected only when the row count exceeds kMaxRows. When it is absent,
        // indexOf gives -1, which is still less than the index of the callback line, so the order
        // check below passes in both rows.
        const qsizetype cut = m_log.indexOf(JsonConvert::rowsCutLine(c.rows, "answer list"));
        EXPECT_EQ(cut >= 0, c.rows > JsonConvert::kMaxRows);
        EXPECT_LT(cut, m_log.indexOf("called back"));
    }
}

} // namespace
