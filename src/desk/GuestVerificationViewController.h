#pragma once

#include "desk/GuestCodeReaderViewController.h"
#include "desk/GuestLook.h"
#include "viewkit/ViewController.h"

#include <QJsonObject>
#include <QPointer>

class NavBarView;
class PlainButton;
class QLabel;
class QLineEdit;

// Visitor verification ("访客验证"): a visitor's code, typed or read by the
// camera reader, goes to "/index.php/System/testQRcode"; a verified code
// shows the visited owner with a call button, anything else the failure
// page. A result page stays until the screen is left.
class GuestVerificationViewController : public ViewController
{
    Q_OBJECT
public:
    enum Tag { kTagBack = 0, kTagScan = 1, kTagVerify = 2, kTagCall = 3 };

    explicit GuestVerificationViewController(QWidget *parent = nullptr);

    NavBarView *navBar() const { return m_navBar; }
    QLineEdit *textField() const { return m_textField; }
    PlainButton *scanButton() const { return m_scanButton; }
    PlainButton *verifyButton() const { return m_verifyButton; }
    QWidget *successView() const { return m_viewVerificationSuccess; }
    QWidget *failureView() const { return m_viewVerificationFailure; }
    PlainButton *callButton() const { return m_callButton; }
    QLabel *ownerLabel() const { return m_ownerLabel; }
    QLabel *nameLabel() const { return m_nameLabel; }
    const QJsonObject &dicData() const { return m_dicData; }
    GuestCodeReaderViewController *reader() const { return m_reader; }

    void btnClick(PlainButton *sender);
    void postData();
    void guestSuccess();
    void guestFailure();
    // The reader's result: it is closed, then the field takes the text.
    void readerDidFinishPicking(GuestCodeReaderViewController *reader, const QString &text);

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *makePage(const QString &picture);
    void showPage(QWidget *page);
    QLabel *pageLabel(QWidget *page, const QRectF &frame, const QFont &font, const QColor &color, const QString &text,
                      int lines = 1);
    void openReader();

    NavBarView *m_navBar = nullptr;
    QLineEdit *m_textField = nullptr;
    PlainButton *m_scanButton = nullptr;
    PlainButton *m_verifyButton = nullptr;
    QJsonObject m_dicData;
    QWidget *m_viewVerificationSuccess = nullptr;
    QWidget *m_viewVerificationFailure = nullptr;
    PlainButton *m_callButton = nullptr;
    QLabel *m_ownerLabel = nullptr;
    QLabel *m_nameLabel = nullptr;
    QPointer<GuestCodeReaderViewController> m_reader;
};
