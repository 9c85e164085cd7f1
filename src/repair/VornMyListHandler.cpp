/*
 * Posts the manager id, order state and page to the repair order-list address, and hands the
 * callback the models parsed from the reply's "list" array.
 */
#include "repair/VornMyListHandler.h"

#include "core/LoginRecord.h"
#include "core/Verification.h"
#include "core/ZepHttpRequest.h"

void VornMyListHandler::loadDataMyListForFinish(const QString &type, const QString &page,
                                                HandlerCallback<QList<VornMyListModel>> callback)
{
    ZepHttpRequest request(setHOST(QStringLiteral("index.php/Repair/myorder")));
    // setPostValue takes the value first and the form key second.
    request.setPostValue(LoginRecord::manageId(), QStringLiteral("mid"));
    request.setPostValue(type, QStringLiteral("type"));
    request.setPostValue(page, QStringLiteral("page"));
    RequestHandler::send<QList<VornMyListModel>>(
        request, RequestHandler::listAt<VornMyListModel>(QStringLiteral("list")), std::move(callback));
}
