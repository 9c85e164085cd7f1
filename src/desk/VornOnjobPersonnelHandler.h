#pragma once

#include "core/RequestHandler.h"
#include "desk/VornOnjobPersonnelModel.h"

#include <QList>
#include <QString>

// What the staff list answer says: the list ("code" 200, "data" missing or
// null read as empty), no more data (401), a refusal with the server's
// "message" (any other code), or no answer object at all.
struct VornOnjobPersonnelAnswer
{
    enum Kind { List, NoMoreData, Refused, NoAnswer };
    Kind kind = NoAnswer;
    QList<VornOnjobPersonnelModel> data;
    QString message;
};

// The estate's staff, one page at a time ("get_user_list").
class VornOnjobPersonnelHandler
{
public:
    VornOnjobPersonnelHandler() = delete;

    static constexpr int kPageSize = 1000;

    // A failed request gives HandlerError::requestFailed().
    static void getUserList(qint64 page, HandlerCallback<VornOnjobPersonnelAnswer> callback);
    static VornOnjobPersonnelAnswer answerFor(const std::optional<QJsonObject> &answer);
};
