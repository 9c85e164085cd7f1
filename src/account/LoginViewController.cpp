/*
 * Builds the sign-in screen inside one content widget: a title bar, a coloured band with a round
 * picture, user-name and password rows, and a login button. A tap or Enter checks the fields, then
 * posts the account with the MD5 of the password. A successful answer hands both to Session,
 * dismisses the screen and posts kDidLoginNotification. Holding the button for kHostPressMs
 * instead opens an alert for a new server host. When the keyboard shows for one of the fields, the
 * whole content slides to kKeyboardShift, and a touch elsewhere slides it back to 0.
 */
#include "account/LoginViewController.h"

#include "core/Md5.h"
#include "core/Session.h"
#include "core/StatusAnswer.h"
#include "core/UserData.h"
#include "core/Verification.h"
#include "core/ZepHttpRequest.h"
#include "device/AlertService.h"
#include "device/NotificationCenter.h"
#include "device/Resources.h"
#include "ui/DesignScale.h"
#include "ui/FilledView.h"
#include "ui/FrameQuick.h"
#include "ui/NavBarView.h"
#include "ui/ScreenRequest.h"
#include "ui/VornColorHelper.h"
#include "ui/VornFontHelper.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/GestureRecognizers.h"
#include "viewkit/ImageView.h"
#include "viewkit/KeyboardMonitor.h"
#include "viewkit/PlainButton.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>

namespace {

const QColor kAccent(255, 90, 95);
const QColor kBorder(234, 234, 234);
const QColor kFieldText(80, 76, 73);

// The fields' clear button with an icon drawn here: the style's own is a
// file whose reading first loads every image-format plug-in, at start.
class ClearIconStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    // Only the clear-button icon is replaced. It is drawn once, at 16 and 32 pixels, and reused on
    // later calls, which is why the cache is mutable.
    QIcon standardIcon(StandardPixmap which, const QStyleOption *option, const QWidget *widget) const override
    {
        if (which != SP_LineEditClearButton)
            return QProxyStyle::standardIcon(which, option, widget);
        if (m_clear.isNull()) {
            for (const int side : {16, 32}) {
                QPixmap pixmap(side, side);
                pixmap.fill(Qt::transparent);
                QPainter p(&pixmap);
                p.setRenderHint(QPainter::Antialiasing);
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(180, 180, 180));
                p.drawEllipse(QRectF(0, 0, side, side));
                // The cross runs from 0.32 to 0.68 of the side, with a pen a tenth of the side
                // wide. At 16 pixels it runs from 5.12 to 10.88 with a 1.6-pixel pen.
                p.setPen(QPen(Qt::white, side / 10.0, Qt::SolidLine, Qt::RoundCap));
                const double a = side * 0.32, b = side * 0.68;
                p.drawLine(QPointF(a, a), QPointF(b, b));
                p.drawLine(QPointF(a, b), QPointF(b, a));
                p.end();
                m_clear.addPixmap(pixmap);
            }
        }
        return m_clear;
    }

private:
    mutable QIcon m_clear;
};

QStyle *fieldStyle()
{
    // One for the app, owned by it: a widget does not own its style.
    static QPointer<ClearIconStyle> style;
    // The QPointer empties if the application deletes the style, and the next call then makes a
    // new one.
    if (!style) {
        style = new ClearIconStyle;
        style->setParent(qApp);
    }
    return style;
}

// One row: a caption, a hairline and the field. Returns the field.
QLineEdit *addRow(QWidget *parent, const QRectF &box, const QString &caption, const QString &placeholder)
{
    const double s = designScale();
    auto *row = new FilledView(QColor(), parent);
    row->setBorder(kBorder);
    FrameQuick::setFrame(row, box);

    auto *label = new QLabel(caption, row);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(VornFontHelper::fontFor32());
    // Only the caption width scales; heights stay 50. With s = 1 and a 355-wide box, the caption
    // ends at 80, the hairline covers 85 to 85.5, and the field starts at 90.5 with a width of
    // 254.5.
    FrameQuick::setFrame(label, QRectF(10, 0, 70 * s, 50));

    auto *line = FilledView::add(row, QRectF(FrameQuick::right(label) + 5, 0, 0.5, 50), kBorder);

    auto *field = new QLineEdit(row);
    field->setStyle(fieldStyle());
    const double left = FrameQuick::right(line) + 5;
    FrameQuick::setFrame(field, QRectF(left, 0, box.width() - 10 - left, 50));
    field->setFont(VornFontHelper::fontFor32());
    field->setPlaceholderText(placeholder);
    field->setClearButtonEnabled(true);
    field->setFrame(false);
    field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Only a tap focuses a field: the window's activation at launch would
    // otherwise focus the first one and shift the screen before anyone types.
    field->setFocusPolicy(Qt::ClickFocus);
    // Base colours the field's background and Text its typed characters.
    QPalette pal = field->palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, kFieldText);
    field->setPalette(pal);
    return field;
}

}

LoginViewController::LoginViewController(QWidget *parent) : ViewController(parent) {}

LoginViewController::~LoginViewController() = default;

void LoginViewController::viewDidLoad()
{
    const double w = DisplaySize::width();
    const double s = designScale();
    FilledView::fill(this, VornColorHelper::colorForWhite());

    // Every view goes into m_content, so shiftContent can move the whole screen by changing one
    // top.
    m_content = new QWidget(this);
    FrameQuick::setFrame(m_content, QRectF(0, 0, w, DisplaySize::height()));

    auto *bar = new NavBarView(m_content);
    bar->btnLeft()->hide();
    bar->labelTitle()->setText(QStringLiteral("Quorvel物业版"));
    bar->labelTitle()->setFont(VornFontHelper::fontFor36());
    QPalette titlePal = bar->labelTitle()->palette();
    titlePal.setColor(QPalette::WindowText, QColor(64, 64, 64));
    bar->labelTitle()->setPalette(titlePal);

    auto *band = FilledView::add(m_content, QRectF(0, 64, w, 110 * s), kAccent);
    const double side = 66 * s;
    auto *picture = new ImageView(Resources::image(QStringLiteral("Default_Square")), band);
    picture->setContentMode(ImageView::AspectFill);
    // The picture is centred in the band and masked to a circle: with s = 1 it is 66 square, at x
    // (w - 66) / 2 and y 22.
    FrameQuick::setFrame(picture, QRectF((w - side) / 2, (110 * s - side) / 2, side, side));
    picture->setMask(QRegion(picture->rect(), QRegion::Ellipse));

    // Rows stack 10 apart under the band, and the button sits 15 under the password row. With s =
    // 1 the band ends at 174, so the rows start at 184 and 244 and the button at 309.
    const QRectF userBox(10, FrameQuick::bottom(band) + 10, w - 20, 50);
    m_textFieldUserName = addRow(m_content, userBox, QStringLiteral("用户名"), QStringLiteral("请输入用户名"));
    const QRectF pasBox(10, userBox.bottom() + 10, w - 20, 50);
    m_textFieldUserPas =
        addRow(m_content, pasBox, QStringLiteral("密  码"), QStringLiteral("请输入6-20位的数字或者字母"));
    m_textFieldUserPas->setEchoMode(QLineEdit::Password);
    // Enter in the password does what "登录" does.
    connect(m_textFieldUserPas, &QLineEdit::returnPressed, this, &LoginViewController::btnClick);

    m_loginButton = new PlainButton(m_content);
    FrameQuick::setFrame(m_loginButton, QRectF(10, pasBox.bottom() + 15, w - 20, 50));
    m_loginButton->setTitle(QStringLiteral("登录"));
    m_loginButton->setTitleColor(Qt::white);
    m_loginButton->setFont(VornFontHelper::fontFor36());
    m_loginButton->setCornerRadius(3);
    m_loginButton->setBackgroundColor(kAccent);

    // A hold of kHostPressMs on the button opens the host alert instead of signing in.
    m_longPress = new LongPressRecognizer(m_loginButton, kHostPressMs);
    connect(m_longPress, &LongPressRecognizer::began, this, [this] {
        m_longPressFired = true;
        clickLong();
    });
    // Each new press clears the flag, so one long press never swallows a later tap.
    connect(m_loginButton, &PlainButton::pressed, this, [this] { m_longPressFired = false; });
    connect(m_loginButton, &PlainButton::clicked, this, [this] {
        // The release that ends a held press is not a tap.
        if (m_longPressFired) {
            m_longPressFired = false;
            return;
        }
        btnClick();
    });

    connect(&KeyboardMonitor::instance(), &KeyboardMonitor::keyboardWillShow, this, [this](double height) {
        // A desktop has no keyboard to make room for.
        QWidget *focus = QApplication::focusWidget();
        // Only a positive height while one of the two fields has focus slides the content.
        if (height > 0 && (focus == m_textFieldUserName || focus == m_textFieldUserPas))
            shiftContent(kKeyboardShift);
    });
}

// Any running slide is cancelled first, so the new one starts from wherever the content is now. At
// t = 0 the top is from, and at t = 1 it is top.
void LoginViewController::shiftContent(double top)
{
    Ticker::cancel(m_shift);
    const double from = FrameQuick::top(m_content);
    if (from == top)
        return;
    m_shift = Ticker::animate(m_content, kShiftMs,
                              [this, from, top](double t) { FrameQuick::setTop(m_content, from + (top - from) * t); });
}

void LoginViewController::mousePressEvent(QMouseEvent *event)
{
    // A touch outside the fields ends editing and brings the screen back.
    if (QWidget *focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
        focus->clearFocus();
    if (m_content)
        shiftContent(0);
    // The event is accepted and not passed on to the base class.
    event->accept();
}

void LoginViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    // m_content is null until viewDidLoad; after that it keeps the screen's size, so a slide moves
    // a full-sized layer.
    if (m_content)
        FrameQuick::setSize(m_content, QSizeF(width(), height()));
}

void LoginViewController::btnClick()
{
    // The user name is checked first; the first empty field gets the message and the focus.
    if (m_textFieldUserName->text().isEmpty()) {
        AlertService::instance().showMessage(QStringLiteral("请填写账号"));
        m_textFieldUserName->setFocus();
        return;
    }
    if (m_textFieldUserPas->text().isEmpty()) {
        AlertService::instance().showMessage(QStringLiteral("请填写密码"));
        m_textFieldUserPas->setFocus();
        return;
    }
    // Focus leaves the fields before the request, but the content is not slid back here.
    if (QWidget *focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
        focus->clearFocus();
    login();
}

void LoginViewController::login()
{
    const QString account = m_textFieldUserName->text();
    const QString password = m_textFieldUserPas->text();

    // The account also goes as "clientid"; only the password is hashed.
    ZepHttpRequest request(setNewVersionHOST(QStringLiteral("index.php/Home/Managenew/login")));
    request.setPostValue(account, QStringLiteral("account"));
    request.setPostValue(md5Hex(password), QStringLiteral("password"));
    request.setPostValue(QStringLiteral("ios"), QStringLiteral("phonetype"));
    request.setPostValue(account, QStringLiteral("clientid"));

    ScreenRequest::send(this, request, [this, account, password](const std::optional<QJsonObject> &answer) {
        if (!StatusAnswer::succeeded(answer)) {
            AlertService::instance().showMessage(QStringLiteral("账号或密码错误"));
            return;
        }
        // Session receives the plain password captured when the request was built, together with
        // the answer object.
        Session::instance().signIn(account, password, *answer);
        dismissViewController(true);
        NotificationCenter::defaultCenter().post(kDidLoginNotification);
    });
}

void LoginViewController::clickLong()
{
    Alert alert;
    alert.title = QStringLiteral("修改 HOST");
    alert.message = QStringLiteral("格式：192.168.1.100");
    alert.buttons = {QStringLiteral("取消"), QStringLiteral("修改")};
    alert.hasTextField = true;
    alert.tag = 100;
    // Index 1 is the "修改" button. Cancel or an empty entry changes nothing, and a host that
    // upDateHOST rejects gets a message instead.
    alert.callback = [](int index, const QString &text) {
        if (index == 1 && !text.isEmpty() && !UserData::sharedUserData().upDateHOST(text))
            AlertService::instance().showMessage(QStringLiteral("HOST 格式不正确，未修改"));
    };
    AlertService::instance().show(alert);
}
