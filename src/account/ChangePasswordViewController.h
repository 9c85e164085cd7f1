#pragma once

#include "viewkit/ViewController.h"

class PlainButton;
class QLineEdit;

// Changes the signed-in account's password on the server.
class ChangePasswordViewController : public ViewController
{
    Q_OBJECT
public:
    static constexpr int kMinLength = 6;
    static constexpr int kMaxLength = 20;

    explicit ChangePasswordViewController(QWidget *parent = nullptr);

    QLineEdit *textFieldOldPassword() const { return m_textFieldOldPassword; }
    QLineEdit *textFieldNewPassword() const { return m_textFieldNewPassword; }
    QLineEdit *textFieldConfirm() const { return m_textFieldConfirm; }
    PlainButton *confirmButton() const { return m_confirmButton; }

    // The first failing check's message, in the order the form checks them;
    // empty when all pass. Lengths are UTF-16 code units; no trimming.
    static QString checkPasswords(const QString &oldPassword, const QString &newPassword, const QString &confirm);

    void btnClick(PlainButton *sender);
    void modifyPassword();
    void hiddenKeyBoard();

protected:
    void viewDidLoad() override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QLineEdit *makeField(double y, const QString &placeholder);

    QLineEdit *m_textFieldOldPassword = nullptr;
    QLineEdit *m_textFieldNewPassword = nullptr;
    QLineEdit *m_textFieldConfirm = nullptr;
    PlainButton *m_confirmButton = nullptr;
};
