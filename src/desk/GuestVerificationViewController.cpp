/*
 * Runs the visitor verification screen. A code is typed as digits or read by the presented camera
 * reader into the field. The verify button checks it with GuestLook and posts it. The answer puts
 * up a success or failure page over the form. Buttons go to btnClick, which picks its branch by
 * tag. A verified answer is kept in m_dicData, and the success page and the call button read the
 * owner back from it through verifiedOwner.
 */
#include "desk/GuestVerificationViewController.h"

#include "desk/GuestCodeReaderViewController.h"
#include "device/AlertService.h"
#include "device/Dialer.h"
#include "device/Resources.h"
#include "ui/DesignScale.h"
#include "ui/FilledView.h"
#include "ui/FrameQuick.h"
#include "ui/NavBarView.h"
#include "ui/ScreenRequest.h"
#include "ui/TarnTool.h"
#include "ui/ViewPlacement.h"
#include "ui/VornColorHelper.h"
#include "ui/VornFontHelper.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/ImageView.h"
#include "viewkit/NavigationController.h"
#include "viewkit/PlainButton.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {
const QColor kPageText(60, 60, 60);
const QColor kSystemRed(255, 59, 48);
}

GuestVerificationViewController::GuestVerificationViewController(QWidget *parent) : ViewController(parent) {}

void GuestVerificationViewController::viewDidLoad()
{
    const double w = DisplaySize::width();
    const double s = designScale();
    setBackgroundColor(QColor(248, 248, 248));

    m_navBar = NavBarView::addTo(this, QStringLiteral("访客验证"));

    QLabel *hint = ViewPlacement::plainLabel(this, VornFontHelper::fontFor28(), VornColorHelper::colorForBlack(),
                                             Qt::AlignLeft | Qt::AlignVCenter);
    // The hint sits directly under the navigation bar, with the field, then the verify button,
    // each below the one before.
    const QRectF hintFrame(10 * s, FrameQuick::bottom(m_navBar), w - 20 * s, 40 * s);
    FrameQuick::setFrame(hint, hintFrame);
    hint->setText(QStringLiteral("扫描二维码或者输入验证码进行验证"));

    m_textField = new QLineEdit(this);
    const QRectF fieldFrame(10 * s, hintFrame.bottom(), 200 * s, 35 * s);
    FrameQuick::setFrame(m_textField, fieldFrame);
    m_textField->setPlaceholderText(QStringLiteral("验证码"));
    m_textField->setFont(VornFontHelper::fontFor28());
    m_textField->setStyleSheet(QStringLiteral("QLineEdit { background: white; border: 1px solid rgb(200, 200, 200); "
                                              "border-radius: 5px; padding-left: 4px; color: black; }"));
    // The number pad: typing gives digits only (a scanned text is taken as read).
    m_textField->setInputMethodHints(Qt::ImhDigitsOnly);
    // The filter lets eventFilter drop keys before they reach the field.
    m_textField->installEventFilter(this);

    m_scanButton = new PlainButton(this);
    FrameQuick::setFrame(m_scanButton, QRectF(fieldFrame.right() + 10 * s, fieldFrame.top(), 90 * s, 35 * s));
    m_scanButton->setTitle(QStringLiteral("扫描二维码"));
    m_scanButton->setTitleColor(Qt::white);
    m_scanButton->setFont(VornFontHelper::fontFor28());
    m_scanButton->setBackgroundImage(Resources::image(QStringLiteral("GuestV01.png")));
    m_scanButton->setTag(kTagScan);

    m_verifyButton = new PlainButton(this);
    FrameQuick::setFrame(m_verifyButton, QRectF(10 * s, fieldFrame.bottom() + 10 * s, w - 20 * s, 44 * s));
    m_verifyButton->setTitle(QStringLiteral("验证"));
    m_verifyButton->setTitleColor(Qt::white);
    m_verifyButton->setFont(VornFontHelper::fontFor36());
    m_verifyButton->setBackgroundColor(VornColorHelper::colorForSelect());
    m_verifyButton->setCornerRadius(3);
    m_verifyButton->setTag(kTagVerify);

    // Each lambda captures its own button, so btnClick can read that button's tag.
    for (PlainButton *button : {m_scanButton, m_verifyButton})
        connect(button, &PlainButton::clicked, this, [this, button] { btnClick(button); });
}

bool GuestVerificationViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_textField && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        const bool printable = !text.isEmpty() && text.at(0).isPrint();
        // Printable keys other than a single digit are swallowed. For example, 'a' or '-' return
        // true and never reach the field, while Backspace has no printable text and passes on.
        // Text set through setText, as from the reader, is not filtered.
        if (printable && !(text.size() == 1 && text.at(0) >= u'0' && text.at(0) <= u'9'))
            return true;
    }
    return ViewController::eventFilter(watched, event);
}

void GuestVerificationViewController::btnClick(PlainButton *sender)
{
    if (!sender)
        return;
    switch (sender->tag()) {
    case kTagBack:
        if (NavigationController *nav = navigationController())
            nav->popViewControllerAnimated(true);
        break;
    case kTagScan:
        // The camera's presence is checked before its permission; each failure shows its own alert
        // and opens nothing.
        if (!TarnTool::validateCamera())
            AlertService::instance().showMessage(QStringLiteral("没有摄像头或摄像头不可用"));
        else if (!TarnTool::isSupportAVCaptureActive())
            AlertService::instance().showMessage(QStringLiteral("前往手机“设置”中找到Quorvel打开摄像头权限"));
        else
            openReader();
        break;
    case kTagVerify: {
        // The same check applies to typed and scanned codes: an empty code or one that is not an
        // integer gets an alert and is not sent.
        const QString refusal = GuestLook::codeRefusal(m_textField->text());
        if (refusal.isEmpty())
            postData();
        else
            AlertService::instance().showMessage(refusal);
        break;
    }
    case kTagCall: {
        // The owner is read again from the stored answer; if that does not verify, the number is
        // empty.
        const QString number = GuestLook::verifiedOwner(m_dicData).value_or(GuestVerificationModel{}).userid;
        // Only a telephone number goes to the dialer, after the person confirms.
        Dialer::callOrSayRefused(number);
        break;
    }
    default:
        break;
    }
}

void GuestVerificationViewController::openReader()
{
    auto *reader = new GuestCodeReaderViewController;
    reader->setDidFinishPicking(
        [this](GuestCodeReaderViewController *r, const QString &text) { readerDidFinishPicking(r, text); });
    m_reader = reader;
    presentViewController(reader, true);
}

void GuestVerificationViewController::readerDidFinishPicking(GuestCodeReaderViewController *reader, const QString &text)
{
    // Nothing is sent: the person still taps "验证", and the text passes the same checks.
    QPointer<GuestVerificationViewController> self(this);
    // Falls back to this controller when the reader pointer is null.
    ViewController *presented = reader ? static_cast<ViewController *>(reader) : this;
    // The QPointer lets the callback skip setting the text if this controller is gone before the
    // dismissal ends.
    presented->dismissViewController(true, [self, text] {
        if (self)
            self->m_textField->setText(text);
    });
}

void GuestVerificationViewController::postData()
{
    ScreenRequest::send(this, GuestLook::request(m_textField->text()),
                        [this](const std::optional<QJsonObject> &answer) {
                            m_textField->clearFocus();
                            // A request that brought no answer also shows the failure page.
                            if (GuestLook::verifiedOwner(answer)) {
                                // The whole answer object is kept, and later lookups run
                                // verifiedOwner over it again.
                                m_dicData = *answer;
                                guestSuccess();
                            } else {
                                guestFailure();
                            }
                        });
}

QWidget *GuestVerificationViewController::makePage(const QString &picture)
{
    const double w = DisplaySize::width();
    const double s = designScale();
    QWidget *page =
        FilledView::add(this, QRectF(0, FrameQuick::bottom(m_navBar), w, DisplaySize::height() - 64), Qt::white);
    auto *image = new ImageView(Resources::image(picture), page);
    // The icon is centred across the width and spans 70 to 134 scaled down the page, which is
    // where the labels' 134 comes from.
    FrameQuick::setFrame(image, QRectF((w - 64 * s) / 2, 70 * s, 64 * s, 64 * s));
    return page;
}

void GuestVerificationViewController::showPage(QWidget *page)
{
    // Over everything below the top bar, its pieces with it.
    page->show();
    // Raising puts the page over the form and over any earlier page.
    page->raise();
}

QLabel *GuestVerificationViewController::pageLabel(QWidget *page, const QRectF &frame, const QFont &font,
                                                   const QColor &color, const QString &text, int lines)
{
    QLabel *label = ViewPlacement::plainLabel(page, font, color, Qt::AlignCenter, lines);
    FrameQuick::setFrame(label, frame);
    label->setText(text);
    return label;
}

void GuestVerificationViewController::guestSuccess()
{
    const double w = DisplaySize::width();
    const double s = designScale();
    const GuestVerificationModel owner = GuestLook::verifiedOwner(m_dicData).value_or(GuestVerificationModel{});
    // A new success page is built on each verification.
    m_viewVerificationSuccess = makePage(QStringLiteral("GuestV03.png"));
    FilledView::add(m_viewVerificationSuccess, QRectF(0, 0.5, w, 0.5), QColor(234, 234, 234));

    // The title starts 30 scaled below the icon's bottom.
    const double titleTop = 134 * s + 30 * s;
    pageLabel(m_viewVerificationSuccess, QRectF(0, titleTop, w, 30 * s), VornFontHelper::fontFor36(), kSystemRed,
              QStringLiteral("验证成功!"));
    const QRectF ownerFrame(0, titleTop + 30 * s, w, 30 * s);
    // Two lines are allowed, for a long building and room.
    m_ownerLabel = pageLabel(m_viewVerificationSuccess, ownerFrame, VornFontHelper::fontFor28(), kPageText,
                             GuestLook::ownerLine(owner), 2);
    // The call button's frame is worked out even without a number, so the name label sits in the
    // same place either way.
    const QRectF callFrame(140 * s, ownerFrame.bottom() + 30 * s, 40 * s, 40 * s);
    // With no telephone number there is no call button.
    if (!owner.userid.isEmpty()) {
        m_callButton = new PlainButton(m_viewVerificationSuccess);
        FrameQuick::setFrame(m_callButton, callFrame);
        m_callButton->setBackgroundImage(Resources::image(QStringLiteral("GuestV04.png")));
        m_callButton->setTag(kTagCall);
        // The handler reads m_callButton when tapped, which is the button of the latest success
        // page.
        connect(m_callButton, &PlainButton::clicked, this, [this] { btnClick(m_callButton); });
    }
    m_nameLabel = pageLabel(m_viewVerificationSuccess, QRectF(0, callFrame.bottom(), w, 30 * s),
                            VornFontHelper::fontFor32(), kPageText, owner.name);
    showPage(m_viewVerificationSuccess);
}

void GuestVerificationViewController::guestFailure()
{
    const double w = DisplaySize::width();
    const double s = designScale();
    m_viewVerificationFailure = makePage(QStringLiteral("GuestV05.png"));
    // The failure title sits 20 scaled below the icon, closer than on the success page.
    const double titleTop = 134 * s + 20 * s;
    pageLabel(m_viewVerificationFailure, QRectF(0, titleTop, w, 30 * s), VornFontHelper::fontFor36(), kPageText,
              QStringLiteral("验证失败!"));
    pageLabel(m_viewVerificationFailure, QRectF(0, titleTop + 30 * s, w, 30 * s), VornFontHelper::fontFor28(),
              kPageText, QStringLiteral("对不起！没有您到访的业主."));
    showPage(m_viewVerificationFailure);
}
