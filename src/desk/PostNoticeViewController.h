#pragma once

#include "desk/NoticeLook.h"
#include "ui/KeyboardBar.h"
#include "ui/VornAddImageView.h"
#include "viewkit/ViewController.h"

#include <QImage>
#include <QPlainTextEdit>
#include <QPointer>

#include <functional>

class NavBarView;
class PlainButton;
class QLabel;
class QLineEdit;
class ScrollView;
class UserInfoButton;

// A text view of the notice form: it asks its screen before every edit that
// inserts text (typing, paste, input-method commits); deletions always pass.
class NoticeTextView : public QPlainTextEdit
{
    Q_OBJECT
public:
    using MayInsert = std::function<bool(const QString &replacement)>;
    explicit NoticeTextView(QWidget *parent = nullptr);
    void setMayInsert(MayInsert mayInsert) { m_mayInsert = std::move(mayInsert); }

signals:
    void willBeginEditing();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void insertFromMimeData(const QMimeData *source) override;
    void inputMethodEvent(QInputMethodEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;

private:
    bool allows(const QString &replacement) const { return !m_mayInsert || m_mayInsert(replacement); }
    MayInsert m_mayInsert;
};

// The notice composer, opened by the hub's tile "通知告示": a title, a text,
// one picture, the comment switch and, optionally, an SMS with a text of its
// own. The account's password is asked again before anything is checked or
// sent; "/index.php/Manage/insert" publishes it.
class PostNoticeViewController : public ViewController, public VornAddImageViewDelegate
{
    Q_OBJECT
public:
    enum Tag { kTagBack = 0, kTagPicture = 1, kTagComment = 2, kTagSms = 3, kTagPost = 4 };
    static constexpr int kPasswordAlertTag = 999;
    static constexpr int kSuccessAlertTag = 23;
    static constexpr int kPanelMs = 250;

    explicit PostNoticeViewController(QWidget *parent = nullptr);
    ~PostNoticeViewController() override;

    NavBarView *navBar() const { return m_navBar; }
    ScrollView *scrollView() const { return m_scrollView; }
    QLineEdit *textFieldTitle() const { return m_textFieldTitle; }
    NoticeTextView *textViewContent() const { return m_textViewContent; }
    NoticeTextView *textViewDX() const { return m_textViewDX; }
    PlainButton *addImgButton() const { return m_btnAddImg; }
    UserInfoButton *commentButton() const { return m_btnComment; }
    UserInfoButton *dxButton() const { return m_btnDX; }
    QWidget *viewDX() const { return m_viewDX; }
    QLabel *labelNumText() const { return m_labelNumText; }
    QLabel *labelNumDX() const { return m_labelNumDX; }
    QLabel *labelLimitNote() const { return m_labelLimitNote; }
    // The SMS panel's contents: 165 design points, a line more where the
    // limit note wraps.
    double panelHeight() const { return m_panelHeight; }
    QLabel *signatureLabel() const { return m_signatureLabel; }
    PlainButton *postButton() const { return m_btnPost; }
    VornAddImageView *addImgView() const { return m_addImgView; }
    KeyboardBar *keyboardBar() const { return m_keyboardBar; }
    PlainButton *keyboardDoneButton() const;
    QImage imgPost() const { return m_imgPost; }
    bool isInput() const { return m_isInput; }
    bool isPanelMoving() const;

    // What the form would send now.
    NoticeLook::Form form() const;

    void btnClick(PlainButton *sender);
    // The password alert's answer (its field's text).
    void passwordEntered(const QString &password);
    void postData();
    void hiddenKeyBoard();
    void addImageViewSelectImage(const QImage &image) override;

protected:
    void viewDidLoad() override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The form's bands from the top; each returns where it ends.
    double buildTexts();
    double buildPicture(double top);
    double buildSwitches(double commentTop); // returns the SMS switch's top
    void buildSmsPanel(double top);
    double buildPostButton(double top);
    // The picture sheet and the bar over the keyboard.
    void buildOverlays();

    NoticeTextView *makeTextView(QWidget *parent, const QRectF &frame, const QString &placeholder);
    QLabel *panelLabel(const QRectF &frame, const QColor &color, Qt::Alignment align, const QString &text);
    void textViewWillBeginEditing(NoticeTextView *view);
    void tellTitleLimit();
    void textViewDidChange(NoticeTextView *view);
    void setTextQuietly(QPlainTextEdit *view, const QString &text);
    void flipSms();
    void moveSmsPanel(double panelHeight, double postGap, double contentGap);
    void send(const QString &picturePath);

    NavBarView *m_navBar = nullptr;
    ScrollView *m_scrollView = nullptr;
    QLineEdit *m_textFieldTitle = nullptr;
    NoticeTextView *m_textViewContent = nullptr;
    PlainButton *m_btnAddImg = nullptr;
    QImage m_imgPost;
    UserInfoButton *m_btnComment = nullptr;
    UserInfoButton *m_btnDX = nullptr;
    QWidget *m_viewDX = nullptr;
    NoticeTextView *m_textViewDX = nullptr;
    QLabel *m_signatureLabel = nullptr;
    QLabel *m_labelNumText = nullptr;
    QLabel *m_labelNumDX = nullptr;
    QLabel *m_labelLimitNote = nullptr;
    double m_panelHeight = 0;
    PlainButton *m_btnPost = nullptr;
    VornAddImageView *m_addImgView = nullptr;
    KeyboardBar *m_keyboardBar = nullptr;
    QPointer<QWidget> m_titleLimitToast;
    bool m_isInput = true;
    bool m_settingText = false;
    quint64 m_panelAnim = 0;
};
