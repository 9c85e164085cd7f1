#pragma once

#include <QString>

// What a request class hands its callback instead of a model: the text to
// show (domain) and the code: 401, or for a refusal of the code form the
// answer's "code" (0 when there was no answer).
struct HandlerError
{
    QString domain;
    int code = 401;

    static HandlerError noMoreData() { return HandlerError{QStringLiteral("暂无更多数据")}; }
    static HandlerError requestFailed() { return HandlerError{QStringLiteral("请求失败，请稍后重试")}; }
};
