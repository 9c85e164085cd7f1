#pragma once

#include "core/RequestHandler.h"
#include "desk/VornOnjobPersonnelModel.h"

#include <QList>

// The estate's staff, one page at a time ("get_user_list"). The answer is of
// the code form, read with Refusal::ServerMessage: the list ("code" 200,
// "data" missing or null read as empty), no more data (401), a refusal with
// the server's "message" and code (any other code), an empty text with code
// 0 (no answer object), or HandlerError::requestFailed().
class VornOnjobPersonnelHandler
{
public:
    VornOnjobPersonnelHandler() = delete;

    static constexpr int kPageSize = 1000;

    static void getUserList(qint64 page, HandlerCallback<QList<VornOnjobPersonnelModel>> callback);
    static RequestHandler::Mapper<QList<VornOnjobPersonnelModel>> staffList();
};
