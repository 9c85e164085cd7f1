/*
 * Builds and runs the notice-posting screen inside one scroll view: a title field, a content view,
 * a picture picker, comment and SMS switches, a sliding SMS panel and a send button. viewDidLoad
 * lays the sections out top to bottom, each builder returning the bottom edge where the next one
 * starts. Both text views refuse insertions by a predicate over the shared m_isInput flag, which
 * textViewDidChange recomputes from whichever view changed last. Posting runs password alert,
 * off-thread password check, form check, optional off-thread picture write, then the request, with
 * the overlay up across the asynchronous steps.
 */
#include "desk/PostNoticeViewController.h"

#include "core/LoginRecord.h"
#include "core/PasswordVerifier.h"
#include "core/Session.h"
#include "device/AlertService.h"
#include "device/AppFolders.h"
#include "device/Log.h"
#include "device/OffThread.h"
#include "device/Resources.h"
#include "device/Ticker.h"
#include "ui/DesignScale.h"
#include "ui/FilledView.h"
#include "ui/FrameQuick.h"
#include "ui/NavBarView.h"
#include "ui/ScreenRequest.h"
#include "ui/TarnShowView.h"
#include "ui/TextLimit.h"
#include "ui/UserInfoButton.h"
#include "ui/ViewPlacement.h"
#include "ui/VornColorHelper.h"
#include "ui/VornFontHelper.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/KeyboardInset.h"
#include "viewkit/NavigationController.h"
#include "viewkit/PlainButton.h"
#include "viewkit/ScrollView.h"

#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>

#include <algorithm>
#include <cmath>

namespace {
const QColor kLightGrey(170, 170, 170);
const QColor kGrey80(80, 80, 80);
const QColor kGrey100(100, 100, 100);
const QColor kRed(219, 51, 52);

// The lines `text` takes wrapped at `width`.
int wrappedLines(const QFont &font, double width, const QString &text)
{
    // Measures against a very tall rectangle so nothing is clipped, then divides by the line
    // spacing and rounds. For example, a bound of 38.4 with spacing 19.2 gives 2 lines; empty text
    // still counts as 1.
    const QFontMetricsF metrics(font);
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text);
    return std::max(1, int(std::lround(bounds.height() / metrics.lineSpacing())));
}

QString rgb(const QColor &c)
{
    // Alpha is dropped; the result is only used inside style sheets.
    return QStringLiteral("rgb(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

QString inputStyle(const char *type, double padding)
{
    // The selector lets the same rule serve QLineEdit and QPlainTextEdit; only the title gets a
    // left padding, the text views pass 0.
    return QStringLiteral("%1 { background: white; border: 1px solid %2; color: %3; padding-left: %4px; }")
        .arg(QLatin1String(type), rgb(VornColorHelper::colorForLine()), rgb(kLightGrey))
        .arg(padding);
}

void setSwitch(UserInfoButton *button, bool on)
{
    // The switch state lives in strUserInfo as "1" or "0", which form, btnClick and flipSms read
    // back; the image only mirrors it.
    button->setStrUserInfo(on ? QStringLiteral("1") : QStringLiteral("0"));
    button->setBackgroundImage(Resources::image(on ? QStringLiteral("Notice03.png") : QStringLiteral("Notice02.png")));
}

}

NoticeTextView::NoticeTextView(QWidget *parent) : QPlainTextEdit(parent) {}

void NoticeTextView::keyPressEvent(QKeyEvent *e)
{
    // Only keys that insert text are checked, so arrows and deletion keep working once the limit
    // is reached.
    if (TextLimit::insertsText(e) && !allows(e->text())) {
        e->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void NoticeTextView::insertFromMimeData(const QMimeData *source)
{
    // A refused paste drops all of it, not a prefix. A null source or one without text goes
    // straight to the base class.
    if (source && source->hasText() && !allows(source->text()))
        return;
    QPlainTextEdit::insertFromMimeData(source);
}

void NoticeTextView::inputMethodEvent(QInputMethodEvent *e)
{
    const QString commit = e->commitString();
    // An event with an empty commit, such as a pure composition update, is never refused.
    if (!commit.isEmpty() && !allows(commit)) {
        // The composition goes on; only the refused commit is dropped.
        QInputMethodEvent withoutCommit(e->preeditString(), e->attributes());
        QPlainTextEdit::inputMethodEvent(&withoutCommit);
        return;
    }
    QPlainTextEdit::inputMethodEvent(e);
}

void NoticeTextView::focusInEvent(QFocusEvent *e)
{
    // Emitted before the base class handles focus so the controller can clear a placeholder first.
    emit willBeginEditing();
    QPlainTextEdit::focusInEvent(e);
}

PostNoticeViewController::PostNoticeViewController(QWidget *parent) : ViewController(parent) {}

PostNoticeViewController::~PostNoticeViewController()
{
    // Stops a panel slide still running so no later step sets frames while the screen is
    // destroyed.
    Ticker::cancel(m_panelAnim);
    // Focus changes while the widgets go away reach no one.
    for (NoticeTextView *view : {m_textViewContent, m_textViewDX})
        if (view)
            view->setMayInsert({});
}

void PostNoticeViewController::viewDidLoad()
{
    const double w = DisplaySize::width();
    const double h = DisplaySize::height();
    const double s = designScale();

    setBackgroundColor(VornColorHelper::colorForViewControllerBackground());
    m_navBar = NavBarView::addTo(this, QStringLiteral("发布通知告示"));
    // The login record holds personal data: only the opening is logged.
    Log::line(QStringLiteral("发布通知告示：打开"));

    m_scrollView = new ScrollView(this);
    // The scroll view starts under the navigation bar and is h - 64 high.
    FrameQuick::setFrame(m_scrollView, QRectF(0, FrameQuick::bottom(m_navBar), w, h - 64));
    connect(m_scrollView, &ScrollView::tapped, this, [this] { hiddenKeyBoard(); });

    // Worked layout at s = 1: texts end at 140, the picture box spans 145 to 225, and the comment
    // line starts at 235. The SMS line is at 285, while the panel and send button both start at
    // 335, the panel being zero high. The content is 389 high.
    const double textsBottom = buildTexts();
    const double pictureBottom = buildPicture(textsBottom + 5 * s);
    const double smsTop = buildSwitches(pictureBottom + 10 * s);
    // The SMS panel opens under its switch and pushes the send button down.
    buildSmsPanel(smsTop + 50 * s);
    const double postBottom = buildPostButton(smsTop + 50 * s);

    // Set before any typing; the placeholders were set quietly, so no count has run yet.
    m_isInput = true;
    m_scrollView->setContentSize(QSizeF(w, postBottom + 10 * s));

    for (PlainButton *button :
         {m_btnAddImg, static_cast<PlainButton *>(m_btnComment), static_cast<PlainButton *>(m_btnDX), m_btnPost})
        connect(button, &PlainButton::clicked, this, [this, button] { btnClick(button); });

    // Built last so these widgets stack above the scroll view, Qt placing later siblings on top.
    buildOverlays();
}

double PostNoticeViewController::buildTexts()
{
    const double w = DisplaySize::width();
    const double s = designScale();
    m_textFieldTitle = new QLineEdit;
    m_textFieldTitle->setFont(VornFontHelper::fontFor28());
    m_textFieldTitle->setFrame(false);
    m_textFieldTitle->setStyleSheet(inputStyle("QLineEdit", 5 * s));
    m_textFieldTitle->setText(NoticeLook::kTitlePlaceholder);
    // Past this length QLineEdit refuses input and emits inputRejected.
    m_textFieldTitle->setMaxLength(NoticeLook::kTitleLimit);
    // Also when a paste was taken only in part.
    connect(m_textFieldTitle, &QLineEdit::inputRejected, this, [this] { tellTitleLimit(); });
    // The filter clears the title placeholder on focus.
    m_textFieldTitle->installEventFilter(this);
    ViewPlacement::place(m_scrollView, m_textFieldTitle, QRectF(10 * s, 10 * s, w - 20 * s, 40 * s));
    const double titleBottom = 50 * s;

    m_textViewContent = makeTextView(m_scrollView, QRectF(10 * s, titleBottom + 10 * s, w - 20 * s, 80 * s),
                                     NoticeLook::kContentPlaceholder);
    return titleBottom + 90 * s;
}

double PostNoticeViewController::buildPicture(double top)
{
    const double w = DisplaySize::width();
    const double s = designScale();
    auto *pictureBox = new FilledView(QColor(235, 235, 235));
    const QRectF boxFrame(10 * s, top, w - 20 * s, 80 * s);
    ViewPlacement::place(m_scrollView, pictureBox, boxFrame);
    m_btnAddImg = new PlainButton(pictureBox);
    FrameQuick::setFrame(m_btnAddImg, QRectF(120 * s, 10 * s, 60 * s, 60 * s));
    // Tags route every button's click through btnClick.
    m_btnAddImg->setTag(kTagPicture);
    m_btnAddImg->setBackgroundImage(Resources::image(QStringLiteral("Notice01.png")));
    return boxFrame.bottom();
}

double PostNoticeViewController::buildSwitches(double commentTop)
{
    const double w = DisplaySize::width();
    const double s = designScale();
    // Each line is a bordered label 40 high; the toggle sits 6 below its top at x 245, over the
    // label's right part.
    const auto line = [&](double top, const QString &text) {
        QLabel *label =
            ViewPlacement::plainLabel(nullptr, VornFontHelper::fontFor32(), kGrey80, Qt::AlignLeft | Qt::AlignVCenter);
        label->setStyleSheet(QStringLiteral("QLabel { border: 1px solid %1; background: transparent; color: %2; }")
                                 .arg(rgb(VornColorHelper::colorForLine()), rgb(kGrey80)));
        label->setText(text);
        ViewPlacement::place(m_scrollView, label, QRectF(10 * s, top, w - 20 * s, 40 * s));
    };
    const auto toggle = [&](double lineTop, int tag, bool on) {
        auto *button = new UserInfoButton;
        button->setTag(tag);
        setSwitch(button, on);
        ViewPlacement::place(m_scrollView, button, QRectF(245 * s, lineTop + 6 * s, 56 * s, 36 * s));
        return button;
    };
    line(commentTop, QStringLiteral("  是否允许评论"));
    m_btnComment = toggle(commentTop, kTagComment, true);
    // Each switch line is 40 high and followed by a gap of 10.
    const double smsTop = commentTop + 50 * s;
    line(smsTop, QStringLiteral("  发短信给未下载APP住户"));
    m_btnDX = toggle(smsTop, kTagSms, false);
    return smsTop;
}

void PostNoticeViewController::buildSmsPanel(double top)
{
    const double w = DisplaySize::width();
    const double s = designScale();
    m_viewDX = new QWidget;
    const double panelWidth = w - 20 * s;
    // Zero high at first: Qt clips children to their parent, so the panel's contents stay hidden
    // until flipSms grows it to m_panelHeight.
    ViewPlacement::place(m_scrollView, m_viewDX, QRectF(10 * s, top, panelWidth, 0));
    m_textViewDX = makeTextView(m_viewDX, QRectF(0, 0, panelWidth, 80 * s), NoticeLook::kSmsPlaceholder);
    m_signatureLabel =
        panelLabel(QRectF(0, 85 * s, panelWidth, 20 * s), kGrey100, Qt::AlignLeft, NoticeLook::signature());
    const double countTop = 105 * s;
    panelLabel(QRectF(0, countTop, 50 * s, 20 * s), kGrey100, Qt::AlignLeft, QStringLiteral("您已输入"));
    // The count that textViewDidChange rewrites.
    m_labelNumText = panelLabel(QRectF(48 * s, countTop, 25 * s, 20 * s), kRed, Qt::AlignCenter, QStringLiteral("0"));
    panelLabel(QRectF(73 * s, countTop, 85 * s, 20 * s), kGrey100, Qt::AlignLeft, QStringLiteral("个字符，将按照"));
    panelLabel(QRectF(158 * s, countTop, 15 * s, 20 * s), kRed, Qt::AlignCenter, QStringLiteral("1"));
    panelLabel(QRectF(173 * s, countTop, 85 * s, 20 * s), kGrey100, Qt::AlignLeft, QStringLiteral("条短信计费。"));
    // Wrapped where the panel is too narrow for it on one line (320 wide):
    // the panel grows by a line rather than cut the warning.
    const QString note = QStringLiteral("(系统支持长短信最多160个字。超出字数会导致短信发送失败！)");
    // 20 * s per wrapped line; for example, a note wrapping to 2 lines at s = 1 is 40 high.
    const double noteHeight = 20 * s * wrappedLines(VornFontHelper::fontFor24(), panelWidth, note);
    m_labelLimitNote = panelLabel(QRectF(0, countTop + 20 * s, panelWidth, noteHeight), kRed, Qt::AlignLeft, note);
    m_labelLimitNote->setWordWrap(true);
    const double balanceTop = countTop + 20 * s + noteHeight;
    // Example at s = 1 with a one-line note: the note spans 125 to 145, the balance row starts at
    // 145, and the panel is 165 high.
    m_panelHeight = balanceTop + 20 * s;
    panelLabel(QRectF(0, balanceTop, 50 * s, 20 * s), kGrey100, Qt::AlignLeft, QStringLiteral("账户剩余"));
    m_labelNumDX =
        panelLabel(QRectF(50 * s, balanceTop, 20 * s, 20 * s), kRed, Qt::AlignCenter, LoginRecord::smsaccount());
    panelLabel(QRectF(70 * s, balanceTop, 145 * s, 20 * s), kGrey100, Qt::AlignLeft,
               QStringLiteral("条短信，本通知将发送短信"));
    panelLabel(QRectF(215 * s, balanceTop, 15 * s, 20 * s), kRed, Qt::AlignCenter, QStringLiteral("1"));
    panelLabel(QRectF(230 * s, balanceTop, 30 * s, 20 * s), kGrey100, Qt::AlignLeft, QStringLiteral("条。"));
}

double PostNoticeViewController::buildPostButton(double top)
{
    const double w = DisplaySize::width();
    const double s = designScale();
    m_btnPost = new PlainButton;
    m_btnPost->setTag(kTagPost);
    m_btnPost->setTitle(QStringLiteral("发布"));
    m_btnPost->setTitleColor(Qt::white);
    m_btnPost->setFont(VornFontHelper::fontFor36());
    m_btnPost->setBackgroundColor(QColor(255, 90, 95));
    m_btnPost->setCornerRadius(3);
    // This top is where the button sits with the panel closed; moveSmsPanel shifts it.
    const QRectF postFrame(10 * s, top, w - 20 * s, 44 * s);
    ViewPlacement::place(m_scrollView, m_btnPost, postFrame);
    return postFrame.bottom();
}

void PostNoticeViewController::buildOverlays()
{
    m_addImgView = new VornAddImageView(this);
    m_addImgView->setDelegate(this);

    // The bar over the keyboard while any of the three inputs is edited; the
    // form keeps the input being typed in above the two.
    m_keyboardBar = new KeyboardBar(this, {VornColorHelper::colorForSelect(), QColor(), VornFontHelper::fontFor32()});
    m_keyboardBar->follow(m_scrollView);
    new KeyboardInset(m_scrollView, KeyboardBar::barHeight());
    connect(m_keyboardBar, &KeyboardBar::done, this, [this] { hiddenKeyBoard(); });
}

NoticeTextView *PostNoticeViewController::makeTextView(QWidget *parent, const QRectF &frame, const QString &placeholder)
{
    auto *view = new NoticeTextView;
    view->setFont(VornFontHelper::fontFor28());
    view->setFrameShape(QFrame::NoFrame);
    view->setStyleSheet(inputStyle("QPlainTextEdit", 0));
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Quietly, so the placeholder neither shows in the count nor changes m_isInput.
    setTextQuietly(view, placeholder);
    // The predicate reads m_isInput at each edit, so the view that changed last decides for both
    // views.
    view->setMayInsert([this](const QString &replacement) { return NoticeLook::mayEdit(m_isInput, replacement); });
    connect(view, &NoticeTextView::willBeginEditing, this, [this, view] { textViewWillBeginEditing(view); });
    connect(view, &QPlainTextEdit::textChanged, this, [this, view] {
        // Screen-set text is skipped here, leaving count and limit as they were.
        if (!m_settingText)
            textViewDidChange(view);
    });
    ViewPlacement::place(parent, view, frame);
    return view;
}

QLabel *PostNoticeViewController::panelLabel(const QRectF &frame, const QColor &color, Qt::Alignment align,
                                             const QString &text)
{
    QLabel *label = ViewPlacement::plainLabel(m_viewDX, VornFontHelper::fontFor24(), color, align | Qt::AlignVCenter);
    FrameQuick::setFrame(label, frame);
    label->setText(text);
    return label;
}

void PostNoticeViewController::setTextQuietly(QPlainTextEdit *view, const QString &text)
{
    // Placeholders set or cleared by the screen are no typing: count and limit stay.
    m_settingText = true;
    view->setPlainText(text);
    m_settingText = false;
}

bool PostNoticeViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Only the placeholder is cleared; a typed title stays.
    if (watched == m_textFieldTitle && event->type() == QEvent::FocusIn &&
        m_textFieldTitle->text() == NoticeLook::kTitlePlaceholder)
        m_textFieldTitle->clear();
    return ViewController::eventFilter(watched, event);
}

void PostNoticeViewController::tellTitleLimit()
{
    // A cut through a two-unit character leaves no half of it.
    const int cursor = m_textFieldTitle->cursorPosition();
    const QString title = m_textFieldTitle->text();
    if (cursor > 0 && title.at(cursor - 1).isHighSurrogate() &&
        (cursor == title.size() || !title.at(cursor).isLowSurrogate())) {
        m_textFieldTitle->setSelection(cursor - 1, 1);
        m_textFieldTitle->del();
    }
    // One toast while keys go on being refused.
    if (m_titleLimitToast)
        return;
    // The toast goes on the navigation controller when there is one, so it covers the whole
    // navigation area; otherwise on this screen.
    QWidget *host = navigationController() ? static_cast<QWidget *>(navigationController()) : this;
    m_titleLimitToast = TarnShowView::showView(host, NoticeLook::titleLimitText());
}

void PostNoticeViewController::textViewWillBeginEditing(NoticeTextView *view)
{
    // Cleared quietly, so the count label and the input flag do not react to losing the
    // placeholder.
    if (view == m_textViewContent && view->toPlainText() == NoticeLook::kContentPlaceholder)
        setTextQuietly(view, QString());
    if (view == m_textViewDX && view->toPlainText() == NoticeLook::kSmsPlaceholder)
        setTextQuietly(view, QString());
}

void PostNoticeViewController::textViewDidChange(NoticeTextView *view)
{
    // Length in UTF-16 units; the count label shows the length of whichever view changed last.
    const qsizetype length = view->toPlainText().size();
    m_isInput = NoticeLook::isInputAfter(length);
    m_labelNumText->setText(QString::number(length));
}

void PostNoticeViewController::hiddenKeyBoard()
{
    // Clearing focus from the input being edited lets the keyboard go.
    for (QWidget *input : {static_cast<QWidget *>(m_textFieldTitle), static_cast<QWidget *>(m_textViewContent),
                           static_cast<QWidget *>(m_textViewDX)})
        if (input && input->hasFocus())
            input->clearFocus();
    // Also when the focus went on to the password alert's field.
    m_keyboardBar->hide();
}

void PostNoticeViewController::mousePressEvent(QMouseEvent *event)
{
    hiddenKeyBoard();
    ViewController::mousePressEvent(event);
}

NoticeLook::Form PostNoticeViewController::form() const
{
    NoticeLook::Form form;
    form.title = m_textFieldTitle->text();
    form.content = m_textViewContent->toPlainText();
    // The switches are read back from their strUserInfo text.
    form.comment = m_btnComment->strUserInfo() == QLatin1String("1");
    form.sms = m_btnDX->strUserInfo() == QLatin1String("1");
    form.smsText = m_textViewDX->toPlainText();
    return form;
}

PlainButton *PostNoticeViewController::keyboardDoneButton() const
{
    return m_keyboardBar->doneButton();
}

bool PostNoticeViewController::isPanelMoving() const
{
    // True while the SMS panel is sliding.
    return Ticker::isActive(m_panelAnim);
}

void PostNoticeViewController::btnClick(PlainButton *sender)
{
    if (!sender)
        return;
    switch (sender->tag()) {
    case kTagBack:
        // Without a navigation controller nothing happens.
        if (NavigationController *nav = navigationController())
            nav->popViewControllerAnimated(true);
        break;
    case kTagPicture:
        // The keyboard is dismissed before the image picker shows.
        hiddenKeyBoard();
        m_addImgView->show();
        break;
    case kTagComment:
        setSwitch(m_btnComment, m_btnComment->strUserInfo() != QLatin1String("1"));
        break;
    case kTagSms:
        flipSms();
        break;
    case kTagPost: {
        // One password question at a time, however often the button is hit.
        for (const AlertService::Open &open : AlertService::instance().openAlerts())
            if (open.alert.tag == kPasswordAlertTag)
                return;
        // Only the password alert leads on to posting.
        Alert alert;
        alert.title = QStringLiteral("信息");
        alert.message = QStringLiteral("请输入您账号的密码，以保证安全！");
        alert.buttons = {QStringLiteral("确定")};
        alert.hasTextField = true;
        alert.secureTextEntry = true;
        alert.tag = kPasswordAlertTag;
        // Guarded so an answer arriving after the screen is gone does nothing.
        QPointer<PostNoticeViewController> self(this);
        alert.callback = [self](int, const QString &text) {
            if (self)
                self->passwordEntered(text);
        };
        AlertService::instance().show(alert);
        // The keyboard is hidden after the alert opens, since focus may have moved to its field.
        hiddenKeyBoard();
        break;
    }
    default:
        break;
    }
}

void PostNoticeViewController::flipSms()
{
    // Checked first, so while the count is "0" the switch can be turned neither on nor off.
    if (NoticeLook::smsExhausted()) {
        AlertService::instance().showMessage(QStringLiteral("该账号剩余短信数量不足"));
        return;
    }
    // "0" means closed; any other text is treated as open.
    if (m_btnDX->strUserInfo() == QLatin1String("0")) {
        setSwitch(m_btnDX, true);
        // Opening moves the button 10 below the panel and leaves 30 below it; closing puts the
        // button at the panel's top and leaves 10.
        moveSmsPanel(m_panelHeight, 10, 30);
    } else {
        setSwitch(m_btnDX, false);
        moveSmsPanel(0, 0, 10);
    }
}

void PostNoticeViewController::moveSmsPanel(double panelHeight, double postGap, double contentGap)
{
    // A slide still running is stopped, and the new one starts from the current part-way frames,
    // so reversing mid-slide does not jump.
    Ticker::cancel(m_panelAnim);
    const QRectF panel = FrameQuick::frame(m_viewDX);
    const QRectF post = FrameQuick::frame(m_btnPost);
    const double fromHeight = panel.height();
    const double fromTop = post.top();
    // Example at s = 1 when opening: panel top 335 plus height 165 plus gap 10 puts the button at
    // 510.
    const double toTop = panel.top() + panelHeight + postGap;
    const auto place = [this, panel, post, fromHeight, fromTop, panelHeight, toTop](double t) {
        QRectF p = panel;
        // t runs from 0 to 1; height and button top move linearly between their start and target.
        p.setHeight(fromHeight + (panelHeight - fromHeight) * t);
        FrameQuick::setFrame(m_viewDX, p);
        QRectF b = post;
        b.moveTop(fromTop + (toTop - fromTop) * t);
        FrameQuick::setFrame(m_btnPost, b);
    };
    // The content size is set at once, as the phone sets it in its animation block.
    m_scrollView->setContentSize(QSizeF(320, toTop + post.height() + contentGap));
    // The closing callback places both frames at their end values.
    m_panelAnim = Ticker::animate(this, kPanelMs, place, [place] { place(1); });
}

void PostNoticeViewController::passwordEntered(const QString &password)
{
    // The salted verifier of the login, never a clear password; the slow
    // derivation runs off the UI thread under the overlay.
    const QString stored = Session::passwordVerifier();
    ScreenRequest::showOverlay(this, true);
    OffThread::run<bool>(
        this, [password, stored] { return PasswordVerifier::verify(password, stored); },
        [this](bool matches) {
            // The overlay comes down before either outcome is shown.
            ScreenRequest::showOverlay(this, false);
            if (matches)
                postData();
            else
                AlertService::instance().showMessage(QStringLiteral("密码错误！"));
        });
}

void PostNoticeViewController::postData()
{
    // The form is checked only after the password is accepted.
    const QString refusal = NoticeLook::refusal(form());
    if (!refusal.isEmpty()) {
        AlertService::instance().showMessage(refusal);
        return;
    }
    // Without a picture there is no file and no overlay.
    if (m_imgPost.isNull()) {
        send(QString());
        return;
    }
    // Encoding a picture takes longer than a frame. A picture that cannot be
    // written is told and nothing is sent: never a stale or missing file.
    ScreenRequest::showOverlay(this, true);
    // QImage is implicitly shared, so the copy handed to the worker is cheap.
    const QImage picture = m_imgPost;
    const QString path = NoticeLook::picturePath();
    OffThread::run<bool>(
        this, [picture, path] { return AppFolders::writePrivatePng(path, picture) >= 0; },
        [this, path](bool written) {
            if (written) {
                // The overlay is left up here and taken down only on the failure path.
                send(path);
                return;
            }
            ScreenRequest::showOverlay(this, false);
            Log::line(QStringLiteral("无法写入图片：%1").arg(path));
            AlertService::instance().showMessage(NoticeLook::kPictureNotSaved);
        });
}

void PostNoticeViewController::send(const QString &picturePath)
{
    // form is read again at send time, after the possibly slow picture write.
    ScreenRequest::send(
        this, NoticeLook::request(form(), picturePath),
        [this](const std::optional<QJsonObject> &answer) {
            const QString message = NoticeLook::answerMessage(answer);
            // Any text other than kPublished is a failure and is shown as a plain message.
            if (message != NoticeLook::kPublished) {
                AlertService::instance().showMessage(message);
                return;
            }
            // On success a tagged alert is shown, and confirming it leaves the screen.
            Alert alert;
            alert.message = message;
            alert.buttons = {QStringLiteral("确定")};
            alert.tag = kSuccessAlertTag;
            QPointer<PostNoticeViewController> self(this);
            alert.callback = [self](int, const QString &) {
                if (self && self->navigationController())
                    self->navigationController()->popViewControllerAnimated(true);
            };
            AlertService::instance().show(alert);
        },
        [] { AlertService::instance().showMessage(QStringLiteral("发布失败")); });
    Log::line(QStringLiteral("---------------post2"));
}

void PostNoticeViewController::addImageViewSelectImage(const QImage &image)
{
    // Kept for postData; a later pick replaces it, and the add button shows it as its background.
    m_imgPost = image;
    m_btnAddImg->setBackgroundImage(QPixmap::fromImage(image));
}
