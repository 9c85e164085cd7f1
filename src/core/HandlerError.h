#pragma once

#include <QString>

// What a request class hands its callback instead of a model: the text to
// show (domain) and the code, always 401.
struct HandlerError
{
    QString domain;
    int code = 401;

    static HandlerError noMoreData() { return HandlerError{QStringLiteral("暂无更多数据")}; }
    static HandlerError requestFailed() { return HandlerError{QStringLiteral("请求失败，请稍后重试")}; }
};
