#pragma once

#include "device/Ticker.h"
#include "viewkit/ViewController.h"

class LongPressRecognizer;
class PlainButton;
class QLineEdit;

// The sign-in screen, presented over the hub while no one is signed in. What
// signing in stores and tells the push service is Session's.
class LoginViewController : public ViewController
{
    Q_OBJECT
public:
    // How long the login button must be held to open the server setting.
    static constexpr int kHostPressMs = 10000;
    static constexpr double kKeyboardShift = -120;
    static constexpr int kShiftMs = 250;

    explicit LoginViewController(QWidget *parent = nullptr);
    ~LoginViewController() override;

    // Signed in and stored; the hub restarts the location report on it.
    static inline const QString kDidLoginNotification = QStringLiteral("LoginViewControllerDidLogin");

    QLineEdit *textFieldUserName() const { return m_textFieldUserName; }
    QLineEdit *textFieldUserPas() const { return m_textFieldUserPas; }
    PlainButton *loginButton() const { return m_loginButton; }
    // The view that moves up while a field is edited.
    QWidget *contentView() const { return m_content; }

    void btnClick();
    void login();

protected:
    void viewDidLoad() override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void clickLong();
    void shiftContent(double top);

    QLineEdit *m_textFieldUserName = nullptr;
    QLineEdit *m_textFieldUserPas = nullptr;
    QWidget *m_content = nullptr;
    PlainButton *m_loginButton = nullptr;
    LongPressRecognizer *m_longPress = nullptr;
    bool m_longPressFired = false;
    Ticker::Handle m_shift = 0;
};
