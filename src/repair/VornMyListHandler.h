#pragma once

#include "core/RequestHandler.h"
#include "repair/VornMyListModel.h"

#include <QList>

// The worker's orders of one state, one page at a time ("myorder").
class VornMyListHandler
{
public:
    VornMyListHandler() = delete;

    // type "1" to serve, "2" finished, "3" cancelled; page "0", "1", ...
    // The callback gets the page's orders, "暂无更多数据" for any refusal,
    // and "请求失败，请稍后重试" when the request fails, so that the page can
    // end its loading state.
    static void loadDataMyListForFinish(const QString &type, const QString &page,
                                        HandlerCallback<QList<VornMyListModel>> callback);
};
