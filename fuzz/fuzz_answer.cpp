#include "FuzzSupport.h"

#include "account/VornFirstViewModel.h"
#include "core/HTTPRequest.h"
#include "core/JsonConvert.h"
#include "core/RequestHandler.h"
#include "device/AlertService.h"
#include "patrol/VornDevicePatrolALLLineModel.h"
#include "patrol/VornDevicePatrolInfoModel.h"
#include "patrol/VornScanTwoDimensionCodeModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    silenceLog();
    return 0;
}

namespace {

template <class T>
void expectMapped(const std::optional<QJsonObject> &answer, const RequestHandler::Mapper<T> &map,
                  RequestHandler::Refusal refusal = RequestHandler::Refusal::NoMoreData)
{
    const HandlerResult<T> result = RequestHandler::resultFor<T>(answer, map, refusal);
    // An error always has a text to show; a model only for a successful answer.
    if (const auto *error = std::get_if<HandlerError>(&result)) {
        if (error->domain.isEmpty())
            std::abort();
    } else if (!StatusAnswer::succeeded(answer)) {
        std::abort();
    }
}

// Every mapper kind, each with a model the app reads.
void mapAnswer(const std::optional<QJsonObject> &answer)
{
    using namespace RequestHandler;
    expectMapped(answer, wholeAnswer<VornFirstViewModel>());
    expectMapped(answer, objectAt<VornFirstViewInfoModel>(QStringLiteral("minfo")));
    expectMapped(answer, wholeAnswer<VornDevicePatrolInfoModel>());
    expectMapped(answer, wholeAnswer<VornScanTwoDimensionCodeModel>(), Refusal::ServerMessage);
    expectMapped(answer, rawAnswer());

    const Mapper<QList<VornDevicePatrolALLLineModel>> tasks =
        listAt<VornDevicePatrolALLLineModel>(QStringLiteral("missionList"));
    expectMapped(answer, tasks);
    if (answer) {
        // One model per object of the array, never more.
        const std::optional<QList<VornDevicePatrolALLLineModel>> list = tasks(*answer);
        const QJsonValue array = answer->value(QStringLiteral("missionList"));
        if (list && (!array.isArray() || list->size() > array.toArray().size()))
            std::abort();
        // A dotted path reaches into nested objects.
        (void)listAt<VornDevicePatrolLineModel>(QStringLiteral("recordDetail.missiondetail"))(*answer);
    }
}

// The value with every array past `bound` elements nulled, as the request
// bounds an answer's text before parsing it.
QJsonValue bounded(const QJsonValue &value, qsizetype bound)
{
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            *it = bounded(*it, bound);
        return object;
    }
    if (!value.isArray())
        return value;
    const QJsonArray original = value.toArray();
    QJsonArray array;
    for (qsizetype i = 0; i < original.size(); ++i)
        array.append(i < bound ? bounded(original.at(i), bound) : QJsonValue(QJsonValue::Null));
    return array;
}

}

// The chat send's answer check (TestDic, with the alerts it raises recorded
// and not drawn) and the body as an answer object, through every mapper kind.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const FuzzInput input(data, size);
    const QByteArray bytes = input.view();
    AlertService &alerts = AlertService::instance();

    const std::optional<QJsonObject> checked = HTTPRequest::TestDic(QString::fromUtf8(bytes));
    const qsizetype raised = alerts.openAlerts().size();
    // At most one alert, and none with an answer.
    if (raised > 1 || (checked && raised != 0))
        std::abort();
    alerts.closeAllForTesting();
    mapAnswer(checked);

    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (document.isObject())
        mapAnswer(document.object());

    // Text that parses, bounded (to 2 elements, so that short inputs reach
    // the bound), parses to the same document with its arrays bounded.
    if (!document.isNull()) {
        const QJsonDocument cut = QJsonDocument::fromJson(JsonConvert::boundArrays(bytes, 2));
        const QJsonValue whole = document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
        const QJsonValue expected = bounded(whole, 2);
        if (cut.isObject() ? QJsonValue(cut.object()) != expected
                           : !cut.isArray() || QJsonValue(cut.array()) != expected)
            std::abort();
    }
    return 0;
}
