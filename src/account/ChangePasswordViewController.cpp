/*
 * Builds the password form: three masked fields and a confirm button, laid out in viewDidLoad.
 * When the button is tapped, checkPasswords checks the fields, then modifyPassword sends them.
 * Both passwords go to the server as MD5 hex digests, along with the signed-in account's record
 * values. A successful answer updates the local session through an always-run callback, then pops
 * the screen and shows a toast. Refusals and transport failures show alerts, and a tap outside the
 * fields drops their focus.
 */
#include "account/ChangePasswordViewController.h"

#include "core/LoginRecord.h"
#include "core/Md5.h"
#include "core/Session.h"
#include "core/StatusAnswer.h"
#include "core/Verification.h"
#include "core/ZepHttpRequest.h"
#include "device/AlertService.h"
#include "ui/DesignScale.h"
#include "ui/FrameQuick.h"
#include "ui/NavBarView.h"
#include "ui/ScreenRequest.h"
#include "ui/TarnShowView.h"
#include "ui/VornFontHelper.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/NavigationController.h"
#include "viewkit/PlainButton.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace {
enum Tag { kTagConfirm = 2 };
}

ChangePasswordViewController::ChangePasswordViewController(QWidget *parent) : ViewController(parent) {}

// Every field is masked and frameless, and spans the width less 10*s on each side; only its top
// and placeholder vary.
QLineEdit *ChangePasswordViewController::makeField(double y, const QString &placeholder)
{
    const double w = DisplaySize::width();
    const double s = designScale();
    auto *field = new QLineEdit(this);
    FrameQuick::setFrame(field, QRectF(10 * s, y, w - 20 * s, 40 * s));
    field->setPlaceholderText(placeholder);
    field->setFont(VornFontHelper::fontFor28());
    field->setEchoMode(QLineEdit::Password);
    field->setFrame(false);
    field->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid rgb(208, 208, 208); background: white; }"));
    // The empty left inset view of the form.
    field->setTextMargins(qRound(10 * s) - 1, 0, 0, 0);
    return field;
}

void ChangePasswordViewController::viewDidLoad()
{
    const double w = DisplaySize::width();
    const double s = designScale();

    setBackgroundColor(QColor(248, 248, 248));

    NavBarView::addTo(this, QStringLiteral("修改密码"));

    // Field tops step by 55*s below the 64-point bar, which leaves 15*s between fields 40*s high;
    // with s = 1 they sit at 84, 139 and 194.
    m_textFieldOldPassword = makeField(64 + 20 * s, QStringLiteral("请输入原密码"));
    m_textFieldNewPassword = makeField(64 + 75 * s, QStringLiteral("请输入6-20位新密码"));
    m_textFieldConfirm = makeField(64 + 130 * s, QStringLiteral("请再次输入6-20位新密码"));

    m_confirmButton = new PlainButton(this);
    m_confirmButton->setTag(kTagConfirm);
    FrameQuick::setFrame(m_confirmButton,
                         QRectF(20 * s, FrameQuick::bottom(m_textFieldConfirm) + 50 * s, w - 40 * s, 44 * s));
    m_confirmButton->setTitle(QStringLiteral("确定"));
    m_confirmButton->setTitleColor(Qt::white);
    m_confirmButton->setFont(VornFontHelper::fontFor36());
    m_confirmButton->setBackgroundColor(QColor(255, 90, 95));
    m_confirmButton->setCornerRadius(3 * s);
    // The lambda passes the button itself so that btnClick's tag check can turn away any other
    // sender.
    connect(m_confirmButton, &PlainButton::clicked, this, [this] { btnClick(m_confirmButton); });
}

// The order decides which message wins. With old "abc" and an empty new password, the old-length
// message shows. With a 5-character new password and an empty confirm, the empty-confirm message
// shows before the new length is checked. The confirm's length is never checked on its own; it
// only has to equal the new password.
QString ChangePasswordViewController::checkPasswords(const QString &oldPassword, const QString &newPassword,
                                                     const QString &confirm)
{
    // Lengths 6 and 20 pass; 5 and 21 fail.
    const auto outside = [](const QString &t) { return t.size() < kMinLength || t.size() > kMaxLength; };
    if (oldPassword.isEmpty())
        return QStringLiteral("请输入旧密码");
    if (outside(oldPassword))
        return QStringLiteral("请输入6-20位的旧密码");
    if (newPassword.isEmpty())
        return QStringLiteral("请输入新密码");
    if (confirm.isEmpty())
        return QStringLiteral("请输入确认密码");
    if (outside(newPassword))
        return QStringLiteral("请输入6-20位的新密码");
    if (newPassword != confirm)
        return QStringLiteral("输入的新密码与确认密码不一致");
    if (newPassword == oldPassword)
        return QStringLiteral("输入的新密码不能与旧密码一致");
    return {};
}

void ChangePasswordViewController::btnClick(PlainButton *sender)
{
    if (sender->tag() != kTagConfirm)
        return;
    const QString message =
        checkPasswords(m_textFieldOldPassword->text(), m_textFieldNewPassword->text(), m_textFieldConfirm->text());
    if (!message.isEmpty()) {
        AlertService::instance().showMessage(message);
        return;
    }
    // Focus leaves all three fields before the request starts.
    hiddenKeyBoard();
    modifyPassword();
}

void ChangePasswordViewController::modifyPassword()
{
    // The passwords are hashed only here; checkPasswords saw the plain text.
    ZepHttpRequest request(setNewVersionHOST(QStringLiteral("index.php/Home/Managenew/updatepwd")));
    request.setPostValue(LoginRecord::account(), QStringLiteral("account"));
    request.setPostValue(md5Hex(m_textFieldOldPassword->text()), QStringLiteral("oldpassword"));
    request.setPostValue(md5Hex(m_textFieldNewPassword->text()), QStringLiteral("password"));
    request.setPostValue(LoginRecord::manageId(), QStringLiteral("mid"));
    request.setPostValue(LoginRecord::typeText(), QStringLiteral("type"));

    ScreenRequest::Options options;
    // The server has the new password now, whether or not the screen is
    // still there: keep the local verifier in step.
    options.always = [newPassword = m_textFieldNewPassword->text()](const std::optional<QJsonObject> &answer) {
        if (StatusAnswer::succeeded(answer))
            Session::passwordChanged(newPassword);
    };
    ScreenRequest::send(
        this, request,
        [this](const std::optional<QJsonObject> &answer) {
            if (!StatusAnswer::succeeded(answer)) {
                ScreenRequest::alertRefusal(answer);
                return;
            }
            // The screen may no longer be on a navigation stack, and then there is nothing to pop.
            // The toast goes on the navigation controller, not on the screen being popped.
            if (QPointer<NavigationController> nav = navigationController()) {
                nav->popViewControllerAnimated(true);
                TarnShowView::showView(nav, QStringLiteral("修改成功"));
            }
        },
        [] { AlertService::instance().showMessage(QStringLiteral("修改密码失败")); }, std::move(options));
}

// Clearing every field covers whichever of the three had focus.
void ChangePasswordViewController::hiddenKeyBoard()
{
    m_textFieldOldPassword->clearFocus();
    m_textFieldNewPassword->clearFocus();
    m_textFieldConfirm->clearFocus();
}

// A press that reaches the screen itself, outside the fields, ends editing; the base handler still
// runs.
void ChangePasswordViewController::mousePressEvent(QMouseEvent *event)
{
    hiddenKeyBoard();
    ViewController::mousePressEvent(event);
}
