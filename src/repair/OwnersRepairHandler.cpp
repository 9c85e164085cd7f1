/*
 * Builds the repair home's form posts on the host from setNewVersionHOST. Each one carries the
 * logged-in manager's id as "mid". The open-order page is sent through RequestHandler, which reads
 * the array under "list" into OpenOrderModel rows and reports the outcome to the callback.
 */
#include "repair/OwnersRepairHandler.h"

#include "core/LoginRecord.h"
#include "core/Verification.h"

ZepHttpRequest OwnersRepairHandler::dutyStatusRequest()
{
    ZepHttpRequest request(setNewVersionHOST(QStringLiteral("index.php/Repair/wyInit")));
    // setPostValue takes the value first and the field name second.
    request.setPostValue(LoginRecord::manageId(), QStringLiteral("mid"));
    return request;
}

ZepHttpRequest OwnersRepairHandler::dutyChangeRequest(bool working)
{
    ZepHttpRequest request(setNewVersionHOST(QStringLiteral("index.php/Repair/openWork")));
    request.setPostValue(LoginRecord::manageId(), QStringLiteral("mid"));
    // The duty flag goes as the text "1" or "0", not as a JSON boolean.
    request.setPostValue(working ? QStringLiteral("1") : QStringLiteral("0"), QStringLiteral("is_line"));
    return request;
}

ZepHttpRequest OwnersRepairHandler::grabRequest(const QString &orderID)
{
    ZepHttpRequest request(setNewVersionHOST(QStringLiteral("index.php/Repair/acceptOrder")));
    request.setPostValue(LoginRecord::manageId(), QStringLiteral("mid"));
    request.setPostValue(orderID, QStringLiteral("id"));
    return request;
}

ZepHttpRequest OwnersRepairHandler::openOrdersRequest(int page)
{
    ZepHttpRequest request(setNewVersionHOST(QStringLiteral("index.php/Repair/getRepairList")));
    request.setPostValue(LoginRecord::manageId(), QStringLiteral("mid"));
    // The page number goes as decimal text; the home screen only ever asks for page 0.
    request.setPostValue(QString::number(page), QStringLiteral("page"));
    request.setPostValue(LoginRecord::eid(), QStringLiteral("eid"));
    return request;
}

void OwnersRepairHandler::getRepairList(int page, HandlerCallback<QList<OpenOrderModel>> callback)
{
    RequestHandler::send<QList<OpenOrderModel>>(
        openOrdersRequest(page), RequestHandler::listAt<OpenOrderModel>(QStringLiteral("list")), std::move(callback));
}
