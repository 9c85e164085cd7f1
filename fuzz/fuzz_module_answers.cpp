/*
 * Parses fuzzer input as JSON and, when it is an object, runs it through the list, whole-answer
 * and nested-object mappers and the money readers of the repair, patrol-history and profile
 * screens. Any broken rule calls std::abort, which libFuzzer records as a crash. Results without a
 * rule are still computed, so a crash or sanitizer fault inside them is caught.
 */
#include "FuzzSupport.h"

#include "account/PersonalInforModel.h"
#include "core/RequestHandler.h"
#include "patrol/VornDevicePatrolLineModel.h"
#include "patrol/VornProblemDetailModel.h"
#include "patrol/VornRecordHistoryListModel.h"
#include "patrol/VornRecordHistoryModel.h"
#include "repair/Money.h"
#include "repair/OpenOrderModel.h"
#include "repair/RepairDutyModel.h"
#include "repair/VornIncomeModel.h"
#include "repair/VornListDetailModel.h"
#include "repair/VornMyListModel.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    silenceLog();
    return 0;
}

namespace {

// The list at `key` through the request classes' mapper: within the row
// bound, never more models than objects, and every model that is acted on
// by its id has one.
template <class M>
void mapList(const QJsonObject &answer, const QString &key)
{
    const std::optional<QList<M>> list = RequestHandler::listAt<M>(key)(answer);
    if (!list)
        return;
    // valueAtPath follows the same dotted key the mapper took, so the nested array is what gets
    // counted. A value that is not an array gives an empty array, so a non-empty list mapped from
    // it aborts.
    const QJsonArray array = JsonConvert::valueAtPath(answer, key).toArray();
    if (list->size() > JsonConvert::kMaxRows || list->size() > array.size())
        std::abort();
    // The requires-expression is decided at compile time: model types without hasUsableId skip the
    // id check.
    if constexpr (requires(const M &m) { m.hasUsableId(); }) {
        for (const M &m : *list) {
            if (!m.hasUsableId())
                std::abort();
        }
    }
}

// An amount is exact cents within the digits allowed, or nothing.
void readMoney(const QJsonValue &value)
{
    const std::optional<Money> money = Money::fromJson(value);
    constexpr qint64 kLimit = 100000000000000000LL; // 10^13 yuan in cents, with room
    if (money && (money->cents() > kLimit || money->cents() < -kLimit))
        std::abort();
    // toText runs only so that a fault while formatting the amount is caught; its text is
    // discarded.
    if (money)
        (void)money->toText();
}

void mapAnswer(const QJsonObject &answer)
{
    // The same "list" key is read as four different model types, so one input exercises every
    // mapper that shares that key.
    mapList<OpenOrderModel>(answer, QStringLiteral("list"));
    mapList<VornMyListModel>(answer, QStringLiteral("list"));
    mapList<VornIncomeModel>(answer, QStringLiteral("list"));
    mapList<VornRecordHistoryModel>(answer, QStringLiteral("list"));
    mapList<VornDevicePatrolLineModel>(answer, QStringLiteral("recordDetail.missiondetail"));
    (void)RequestHandler::resultFor<VornListDetailModel>(answer, RequestHandler::objectAt<VornListDetailModel>("info"));
    (void)RequestHandler::resultFor<VornProblemDetailModel>(answer,
                                                            RequestHandler::wholeAnswer<VornProblemDetailModel>());
    (void)RequestHandler::resultFor<VornRecordHistoryListModel>(
        answer, RequestHandler::wholeAnswer<VornRecordHistoryListModel>());
    (void)RequestHandler::resultFor<RepairDutyModel>(answer, RequestHandler::wholeAnswer<RepairDutyModel>());
    (void)RequestHandler::resultFor<PersonalInforModel>(answer, RequestHandler::wholeAnswer<PersonalInforModel>());
    // The income answer is also read whole through JsonModel, and its total and each row's price
    // go through the money check.
    const VornIncomeAnswerModel income = JsonModel::fromJson<VornIncomeAnswerModel>(answer);
    readMoney(income.money.value);
    for (const VornIncomeModel &row : income.list)
        readMoney(row.price.value);
    // The top-level "money" and "price" values are passed as they are, whatever their JSON type,
    // so non-number values reach fromJson too.
    readMoney(answer.value(QStringLiteral("money")));
    readMoney(answer.value(QStringLiteral("price")));
}

}

// The answers of the module screens (repair, patrol history, profile) as
// their models, lists and amounts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const FuzzInput input(data, size);
    const QJsonDocument document = QJsonDocument::fromJson(input.view());
    // Arrays, scalars and text that does not parse are dropped; only objects reach the mappers.
    if (document.isObject())
        mapAnswer(document.object());
    return 0;
}
