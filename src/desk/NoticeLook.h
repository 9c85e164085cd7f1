#pragma once

#include "core/ZepHttpRequest.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// The rules of the notice form, without widgets: the checks before sending,
// the shared length limit of its two text views, the title's bound, the
// request and what its answer says.
namespace NoticeLook {

inline const QString kPath = QStringLiteral("/index.php/Manage/insert");
inline const QString kTitlePlaceholder = QStringLiteral("标题");
inline const QString kContentPlaceholder = QStringLiteral("亲，请在这里发布通知告示内容");
inline const QString kSmsPlaceholder = QStringLiteral("亲，请在这里发布短信内容");
inline const QString kPictureFile = QStringLiteral("IDImageCache22.png");
inline const QString kPictureNotSaved = QStringLiteral("图片保存失败，请重新选择图片");
inline const QString kPublished = QStringLiteral("发布成功");

// Both text views stop taking input once the view changed last holds this
// many UTF-16 units.
constexpr int kLimit = 160;
// The title takes this many UTF-16 units; what goes past is refused and
// said. Far above any real title, and short enough that a line of it is
// laid out within a frame at each key.
constexpr int kTitleLimit = 1000;
// What the screen says when the title refused input.
QString titleLimitText();

// What "hdsmsCount" carries: the number of SMS a notice takes, which the
// screen shows as one.
constexpr int kSmsPerNotice = 1;

struct Form
{
    QString title;
    QString content;
    bool comment = true;
    bool sms = false;
    QString smsText;
};

// The first check that fails, as its alert text; empty when the form may go.
QString refusal(const Form &form);

// Whether an edit may happen: a deletion (empty replacement) always may,
// anything else only while input is taken.
bool mayEdit(bool isInput, const QString &replacement);
// Whether input is taken after an edit left a view `length` units long.
bool isInputAfter(qsizetype length);

// "短信签名：［name］［Quorvel］": the account's name for "type" 0, its
// estate's name otherwise (the login record read now).
QString signature();
// Whether the account may send no SMS at all ("smsaccount" is "0").
bool smsExhausted();

// The request for a form, with the login record read now; `picturePath`
// non-empty adds the file "picture".
ZepHttpRequest request(const Form &form, const QString &picturePath);

// The alert after an answer: kPublished, or the failure's text.
QString answerMessage(const std::optional<QJsonObject> &answer);

// Where the picture goes before it is sent (the caches folder).
QString picturePath();

}
