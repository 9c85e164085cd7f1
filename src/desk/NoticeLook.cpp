/*
 * Turns the notice form's state into alert texts, edit permissions, the SMS signature and the
 * insert request, holding no state of its own and reading the login record afresh at each call.
 * refusal and request both take a Form snapshot, answerMessage reads the reply to that request,
 * and picturePath names the file a caller writes before handing its path to request.
 */
#include "desk/NoticeLook.h"

#include "core/LoginRecord.h"
#include "core/StatusAnswer.h"
#include "core/Verification.h"
#include "device/AppFolders.h"

#include <QDir>

QString NoticeLook::refusal(const Form &form)
{
    // The title field starts out holding its placeholder as real text, so an untouched title
    // counts as empty. The checks run title, content, SMS text, and the first to fail is returned.
    if (form.title.isEmpty() || form.title == kTitlePlaceholder)
        return QStringLiteral("请填写标题");
    if (form.content.isEmpty())
        return QStringLiteral("请填写内容");
    // SMS text is checked only while the SMS switch is on; with it off, an empty SMS text passes.
    if (form.sms && form.smsText.isEmpty())
        return QStringLiteral("请填写短信内容");
    return QString();
}

bool NoticeLook::mayEdit(bool isInput, const QString &replacement)
{
    return replacement.isEmpty() || isInput;
}

bool NoticeLook::isInputAfter(qsizetype length)
{
    // Worked example: a view left 159 units long still takes input, and one at 160 stops it.
    // Deletions stay allowed through mayEdit.
    return length < kLimit;
}

QString NoticeLook::titleLimitText()
{
    return QStringLiteral("标题最多%1个字，多出的部分未输入").arg(kTitleLimit);
}

QString NoticeLook::signature()
{
    const QString name = LoginRecord::type() == 0 ? LoginRecord::name() : LoginRecord::ename();
    return QStringLiteral("短信签名：［%1］［Quorvel］").arg(name);
}

bool NoticeLook::smsExhausted()
{
    // Only the exact text "0" counts as exhausted; an empty count does not block SMS.
    return LoginRecord::smsaccount() == QLatin1String("0");
}

ZepHttpRequest NoticeLook::request(const Form &form, const QString &picturePath)
{
    ZepHttpRequest request(setNewVersionHOST(kPath));
    request.setPostValue(LoginRecord::manageId(), QStringLiteral("uid"));
    // "usertype" is "1" for account type 0 and "2" for every other type, the same split signature
    // uses for its name.
    request.setPostValue(LoginRecord::type() == 0 ? QStringLiteral("1") : QStringLiteral("2"),
                         QStringLiteral("usertype"));
    request.setPostValue(form.title, QStringLiteral("title"));
    request.setPostValue(form.content, QStringLiteral("content"));
    request.setPostValue(form.comment ? QStringLiteral("1") : QStringLiteral("0"), QStringLiteral("isreview"));
    request.setPostValue(form.sms ? QStringLiteral("sms") : QStringLiteral("push"), QStringLiteral("option"));
    // The estate id is sent when the record has one, else "eid".
    request.setPostValue(LoginRecord::hasEstateId() ? LoginRecord::estateId() : LoginRecord::eid(),
                         QStringLiteral("eid"));
    // The SMS fields are sent only when the switch is on, so a push notice carries no
    // "smsContent".
    if (form.sms) {
        request.setPostValue(QString::number(kSmsPerNotice), QStringLiteral("hdsmsCount"));
        request.setPostValue(form.smsText, QStringLiteral("smsContent"));
    }
    // An empty path adds no file part at all.
    if (!picturePath.isEmpty())
        request.setFile(picturePath, QStringLiteral("picture"));
    return request;
}

QString NoticeLook::answerMessage(const std::optional<QJsonObject> &answer)
{
    // No parsed answer reads as the generic failure.
    if (!answer)
        return QStringLiteral("发布失败");
    // Only status 0 is success; any status not listed falls to the generic failure text.
    switch (StatusAnswer(*answer).status()) {
    case 0:
        return kPublished;
    case 404:
        return QStringLiteral("发布失败短信账号余额不足");
    case 405:
        return QStringLiteral("回话超时");
    case 406:
        return QStringLiteral("发送出错");
    default:
        return QStringLiteral("发布失败");
    }
}

QString NoticeLook::picturePath()
{
    return QDir(AppFolders::cache()).filePath(kPictureFile);
}
