/*
 * Holds the rules for visitor codes: which codes may be sent, the request that sends one with the
 * account's eid, when an answer counts as verified, and the line that names the visited owner.
 */
#include "desk/GuestLook.h"

#include "core/JsonConvert.h"
#include "core/LoginRecord.h"
#include "core/Verification.h"

QString GuestLook::codeRefusal(const QString &code)
{
    if (code.isEmpty())
        return QStringLiteral("请填写或扫描验证码");
    if (!isInteger(code))
        return QStringLiteral("请使用正确的验证码");
    return QString();
}

ZepHttpRequest GuestLook::request(const QString &code)
{
    ZepHttpRequest request(setNewVersionHOST(kPath));
    request.setPostValue(code, QStringLiteral("code"));
    request.setPostValue(LoginRecord::eid(), QStringLiteral("eid"));
    return request;
}

std::optional<GuestVerificationModel> GuestLook::verifiedOwner(const std::optional<QJsonObject> &answer)
{
    if (!answer)
        return std::nullopt;
    const QJsonValue status = answer->value(QStringLiteral("status"));
    // Only a status that says 0, as a number or as the text "0".
    const bool zero = (status.isDouble() && status.toDouble() == 0) || (status.isString() && status.toString() == "0");
    if (!zero)
        return std::nullopt;
    return JsonModel::fromJson<GuestVerificationModel>(*answer);
}

QString GuestLook::ownerLine(const GuestVerificationModel &owner)
{
    // For example, balcony "3" and address "502" give "你要拜访的业主是3栋502"; an empty balcony leaves
    // only the room.
    const QString building = owner.balcony.isEmpty() ? QString() : QStringLiteral("%1栋").arg(owner.balcony);
    return QStringLiteral("你要拜访的业主是%1%2").arg(building, owner.address);
}
