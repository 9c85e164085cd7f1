#pragma once

#include "core/RequestHandler.h"
#include "core/ZepHttpRequest.h"
#include "repair/OpenOrderModel.h"

#include <QList>
#include <QString>

// The repair home's requests, all on the built-in host. The duty status, the
// duty change and the grab are sent by the screen (their answers are read
// status by status); the open-order list goes through RequestHandler.
class OwnersRepairHandler
{
public:
    OwnersRepairHandler() = delete;

    // "index.php/Repair/wyInit": "mid".
    static ZepHttpRequest dutyStatusRequest();
    // "index.php/Repair/openWork": "mid", "is_line" "1" on duty or "0" off duty.
    static ZepHttpRequest dutyChangeRequest(bool working);
    // "index.php/Repair/acceptOrder": "mid", "id".
    static ZepHttpRequest grabRequest(const QString &orderID);
    // "index.php/Repair/getRepairList": "mid", "page", "eid".
    static ZepHttpRequest openOrdersRequest(int page);

    // One page of open orders; a refusal (401 included), a null or non-array
    // "list" and no JSON object all come as "暂无更多数据", a failed request as
    // "请求失败，请稍后重试".
    static void getRepairList(int page, HandlerCallback<QList<OpenOrderModel>> callback);
};
