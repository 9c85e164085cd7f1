#pragma once

#include "core/CodeAnswer.h"
#include "core/HandlerError.h"
#include "core/JsonModel.h"
#include "core/StatusAnswer.h"
#include "core/ZepHttpRequest.h"

#include <QJsonObject>

#include <functional>
#include <optional>
#include <utility>
#include <variant>

// What a request class (a ...Handler) gives its callback: the model, or the
// HandlerError to show.
template <class T>
using HandlerResult = std::variant<T, HandlerError>;
template <class T>
using HandlerCallback = std::function<void(const HandlerResult<T> &)>;

// The one place where a request class's answer becomes a model or an error,
// so that no Handler repeats the rules:
//   no answer, or "status" not 0  -> HandlerError "暂无更多数据" (or the server's
//                                     "msg" with Refusal::ServerMessage)
//   map() gives nothing            -> HandlerError "暂无更多数据" (payload null,
//                                     missing or of the wrong kind)
//   failed request                 -> HandlerError "请求失败，请稍后重试", or no call
//                                     at all with OnFailure::Silent
// An answer of the code form (AnswerForm::Code: "code" 200 for success, see
// CodeAnswer) is refused the same way, except that with
// Refusal::ServerMessage a 401 is "暂无更多数据", another code gives its
// "message" as it is (empty included) with that code, and no answer an
// empty text with code 0.
// The callback runs at most once, on the main thread; `map` may run on
// another thread and must touch nothing of the UI.
//
//   RequestHandler::send<VornFirstViewModel>(request,
//       RequestHandler::wholeAnswer<VornFirstViewModel>(), callback);
//   RequestHandler::send<QList<VornDevicePatrolALLLineModel>>(request,
//       RequestHandler::listAt<VornDevicePatrolALLLineModel>("missionList"), callback);
namespace RequestHandler {

enum class Refusal { NoMoreData, ServerMessage };
enum class OnFailure { CallBack, Silent };
enum class AnswerForm { Status, Code };

struct Options
{
    Refusal refusal = Refusal::NoMoreData;
    OnFailure onFailure = OnFailure::CallBack;
    AnswerForm form = AnswerForm::Status;
};

template <class T>
using Mapper = std::function<std::optional<T>(const QJsonObject &answer)>;

// The refusal of an answer of the code form; nothing when it succeeded.
inline std::optional<HandlerError> codeRefusal(const std::optional<QJsonObject> &answer, Refusal refusal)
{
    if (answer && CodeAnswer(*answer).isSuccess())
        return std::nullopt;
    if (refusal == Refusal::NoMoreData)
        return HandlerError::noMoreData();
    if (!answer)
        return HandlerError{QString(), 0};
    const CodeAnswer code(*answer);
    if (code.code() == CodeAnswer::kFailure)
        return HandlerError::noMoreData();
    return HandlerError{code.message(), code.code()};
}

template <class T>
HandlerResult<T> resultFor(const std::optional<QJsonObject> &answer, const Mapper<T> &map,
                           Refusal refusal = Refusal::NoMoreData, AnswerForm form = AnswerForm::Status)
{
    if (form == AnswerForm::Code) {
        if (std::optional<HandlerError> refused = codeRefusal(answer, refusal))
            return std::move(*refused);
    } else if (!answer || !StatusAnswer(*answer).isSuccess()) {
        if (refusal == Refusal::ServerMessage && answer) {
            const QString msg = StatusAnswer(*answer).msg();
            if (!msg.isEmpty())
                return HandlerError{msg};
        }
        return HandlerError::noMoreData();
    }
    std::optional<T> model = map(*answer);
    if (!model)
        return HandlerError::noMoreData();
    return std::move(*model);
}

// The answer is mapped where it was parsed (off the UI thread when it is
// large), so the UI thread gets the model and never holds the document.
template <class T>
void send(const ZepHttpRequest &request, Mapper<T> map, HandlerCallback<T> callback, Options options = {})
{
    request.startReading<HandlerResult<T>>(
        [map = std::move(map), refusal = options.refusal, form = options.form](std::optional<QJsonObject> answer) {
            return resultFor<T>(answer, map, refusal, form);
        },
        callback,
        [callback, onFailure = options.onFailure] {
            if (onFailure == OnFailure::CallBack)
                callback(HandlerError::requestFailed());
        });
}

// The whole answer mapped into M.
template <class M>
Mapper<M> wholeAnswer()
{
    return [](const QJsonObject &answer) -> std::optional<M> { return JsonModel::fromJson<M>(answer); };
}

// The answer's object at key (or dotted path) mapped into M; nothing when it
// is null, missing or not an object.
template <class M>
Mapper<M> objectAt(const QString &keyPath)
{
    return [keyPath](const QJsonObject &answer) -> std::optional<M> {
        const QJsonValue value = JsonConvert::valueAtPath(answer, keyPath);
        if (!value.isObject())
            return std::nullopt;
        return JsonModel::fromJson<M>(value.toObject());
    };
}

// The answer's array at key (or dotted path), element by element; nothing when
// it is null, missing or not an array.
template <class M>
Mapper<QList<M>> listAt(const QString &keyPath)
{
    return [keyPath](const QJsonObject &answer) -> std::optional<QList<M>> {
        const QJsonValue value = JsonConvert::valueAtPath(answer, keyPath);
        if (!value.isArray())
            return std::nullopt;
        return JsonModel::listFromJson<M>(value.toArray());
    };
}

// The whole answer as it is (the history calendar's request class).
inline Mapper<QJsonObject> rawAnswer()
{
    return [](const QJsonObject &answer) -> std::optional<QJsonObject> { return answer; };
}

}

template <class T>
bool isHandlerError(const HandlerResult<T> &result)
{
    return std::holds_alternative<HandlerError>(result);
}
