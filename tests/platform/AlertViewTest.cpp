/*
 * Tests the alert that AlertService draws on a host widget. One test shows an alert with a text
 * field, types into it and clicks a button, checking the callback receives that button's index and
 * the text and that the drawing is removed; the other checks message text is shown as plain text.
 * The service is a shared instance, so each test sets its own host and clears it at the end.
 */
#include "support/TestSupport.h"
#include "platform/AlertService.h"
#include "platform/AlertView.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>

namespace {

// The drawn alert: a click on a button answers the service with that button's
// index and the typed text, and the drawing goes away.
TEST(AlertViewTest, ButtonsAnswerWithTheirIndexAndTheTypedText)
{
    QWidget host;
    host.resize(375, 667);
    host.show();
    // The host is set before showing so the alert view is created as a child of it.
    AlertService::instance().setHost(&host);

    int pressed = -1;
    QString typed;
    Alert alert;
    alert.title = QStringLiteral("修改 HOST");
    alert.message = QStringLiteral("格式：192.168.1.100");
    alert.buttons = {QStringLiteral("取消"), QStringLiteral("修改")};
    alert.hasTextField = true;
    alert.callback = [&](int index, const QString &text) {
        pressed = index;
        typed = text;
    };
    AlertService::instance().show(alert);

    auto *view = host.findChild<AlertView *>();
    ASSERT_TRUE(view);
    // The view fills the whole host.
    EXPECT_EQ(view->geometry(), host.rect());
    auto *field = view->findChild<QLineEdit *>();
    ASSERT_TRUE(field);
    QTest::keyClicks(field, QStringLiteral("http://10.0.0.8"));
    testsupport::saveShot(&host, QStringLiteral("alert"));

    QPushButton *change = nullptr;
    for (QPushButton *b : view->findChildren<QPushButton *>())
        if (b->text() == QStringLiteral("修改"))
            change = b;
    ASSERT_TRUE(change);
    QTest::mouseClick(change, Qt::LeftButton);

    // 修改 is the second button, so its index is 1.
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(typed, QStringLiteral("http://10.0.0.8"));
    // The service forgets the alert as soon as it is answered; the widget itself goes with the
    // deferred deletes flushed next.
    EXPECT_TRUE(AlertService::instance().openAlerts().isEmpty());
    testsupport::flushDeletes();
    EXPECT_FALSE(host.findChild<AlertView *>());
    AlertService::instance().setHost(nullptr);
}

// Text from a server is shown as it is, never as markup.
TEST(AlertViewTest, MessagesArePlainText)
{
    QWidget host;
    host.resize(375, 667);
    AlertService::instance().setHost(&host);
    // The returned id is what answers and closes this message later.
    const int id = AlertService::instance().showMessage(QStringLiteral("<b>粗体</b>"));
    auto *view = host.findChild<AlertView *>();
    ASSERT_TRUE(view);
    bool found = false;
    for (QLabel *label : view->findChildren<QLabel *>()) {
        if (label->text() == QStringLiteral("<b>粗体</b>")) {
            found = true;
            // Plain text format makes the tags show as typed instead of turning the text bold.
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
        }
    }
    EXPECT_TRUE(found);
    // Answered with index 0 so the alert is closed before the host leaves scope.
    AlertService::instance().answer(id, 0);
    AlertService::instance().setHost(nullptr);
}

} // namespace
