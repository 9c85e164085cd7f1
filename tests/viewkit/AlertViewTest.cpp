#include "viewkit/AlertView.h"
#include "device/AlertService.h"
#include "device/TextBound.h"
#include "device/Ticker.h"
#include "support/TestSupport.h"
#include "viewkit/ScreenTransition.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWidget>

namespace {

// A click on an alert's button once the alert takes presses, as a person's.
void clickWhenItTakes(QPushButton *button)
{
    AlertView *view = AlertView::holding(button);
    ASSERT_TRUE(view);
    ASSERT_TRUE(testsupport::spinUntil([&] { return view->takesPresses(); }));
    QTest::mouseClick(button, Qt::LeftButton);
}

// The drawn alert: a click on a button answers the service with that button's
// index and the typed text, and the drawing goes away.
TEST(AlertViewTest, ButtonsAnswerWithTheirIndexAndTheTypedText)
{
    QWidget host;
    host.resize(375, 667);
    host.show();
    AlertService::instance().setHost(&host, AlertView::presenter());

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
    clickWhenItTakes(change);

    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(typed, QStringLiteral("http://10.0.0.8"));
    EXPECT_TRUE(AlertService::instance().openAlerts().isEmpty());
    testsupport::flushDeletes();
    EXPECT_FALSE(host.findChild<AlertView *>());
    AlertService::instance().setHost(nullptr);
}

// Desktop habits: Enter answers the default (last) button, Escape the cancel
// (first) one, a lone button both; the field that had the focus has it back
// afterwards, also after an alert that came after another.
TEST(AlertViewTest, EnterAndEscapeAnswerAndTheFocusGoesBack)
{
    QWidget host;
    host.resize(375, 667);
    auto *typing = new QLineEdit(&host);
    host.show();
    host.activateWindow();
    ASSERT_TRUE(testsupport::spinUntil([&] { return host.isActiveWindow(); }));
    AlertService::instance().setHost(&host, AlertView::presenter());

    struct Case
    {
        QStringList buttons;
        bool field;
        Qt::Key key;
        int answered;
    };
    const Case cases[] = {
        {{"取消", "确定"}, false, Qt::Key_Return, 1}, {{"取消", "确定"}, false, Qt::Key_Escape, 0},
        {{"确定"}, false, Qt::Key_Enter, 0},          {{"确定"}, false, Qt::Key_Escape, 0},
        {{"取消", "修改"}, true, Qt::Key_Return, 1},  {{"取消", "修改"}, true, Qt::Key_Escape, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.buttons.join(",").toStdString() + " " + std::to_string(c.key));
        typing->setFocus();
        ASSERT_TRUE(typing->hasFocus());
        QList<int> answers;
        QString text;
        Alert alert;
        alert.message = QStringLiteral("字数请限制在80字内");
        alert.buttons = c.buttons;
        alert.hasTextField = c.field;
        alert.callback = [&](int index, const QString &t) {
            answers << index;
            text = t;
        };
        AlertService::instance().show(alert);
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, typing) << "typing went on behind the alert";
        if (c.field)
            QTest::keyClicks(focus, QStringLiteral("10.0.0.8"));
        QTest::keyClick(focus, c.key);
        EXPECT_EQ(answers, QList<int>{c.answered});
        EXPECT_EQ(text, c.field ? QStringLiteral("10.0.0.8") : QString());
        EXPECT_TRUE(AlertService::instance().openAlerts().isEmpty());
        EXPECT_TRUE(typing->hasFocus());
        testsupport::flushDeletes();
    }

    // Two alerts in line: after the second, typing goes on in the field.
    typing->setFocus();
    Alert first;
    first.message = QStringLiteral("一");
    first.buttons = {QStringLiteral("确定")};
    Alert second = first;
    second.message = QStringLiteral("二");
    AlertService::instance().show(first);
    AlertService::instance().show(second);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(AlertService::instance().openAlerts().size(), 1);
    EXPECT_NE(QApplication::focusWidget(), typing);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(AlertService::instance().openAlerts().isEmpty());
    EXPECT_TRUE(typing->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ab"));
    EXPECT_EQ(typing->text(), QStringLiteral("ab"));
    testsupport::flushDeletes();

    // Nothing had the focus: closing gives it to no field (a search field
    // taking it would begin a search and empty its list).
    typing->clearFocus();
    ASSERT_FALSE(QApplication::focusWidget());
    AlertService::instance().show(first);
    clickWhenItTakes(host.findChild<AlertView *>()->findChild<QPushButton *>());
    EXPECT_TRUE(AlertService::instance().openAlerts().isEmpty());
    EXPECT_FALSE(typing->hasFocus());
    testsupport::flushDeletes();
    EXPECT_FALSE(typing->hasFocus());
    AlertService::instance().setHost(nullptr);
}

// Text from a server is shown as it is, never as markup.
TEST(AlertViewTest, MessagesArePlainText)
{
    QWidget host;
    host.resize(375, 667);
    AlertService::instance().setHost(&host, AlertView::presenter());
    const int id = AlertService::instance().showMessage(QStringLiteral("<b>粗体</b>"));
    auto *view = host.findChild<AlertView *>();
    ASSERT_TRUE(view);
    bool found = false;
    for (QLabel *label : view->findChildren<QLabel *>()) {
        if (label->text() == QStringLiteral("<b>粗体</b>")) {
            found = true;
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
        }
    }
    EXPECT_TRUE(found);
    AlertService::instance().answer(id, 0);
    AlertService::instance().setHost(nullptr);
}

QList<AlertView *> visibleAlertViews(QWidget *host)
{
    QList<AlertView *> views;
    for (AlertView *v : host->findChildren<AlertView *>())
        if (v->isVisible())
            views.append(v);
    return views;
}

QPushButton *buttonOf(QWidget *view, const QString &text)
{
    for (QPushButton *b : view->findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

bool showsText(QWidget *view, const QString &text)
{
    for (QLabel *label : view->findChildren<QLabel *>())
        if (label->text() == text)
            return true;
    return false;
}

// The click right after the one that brought the alert (the second click of
// a double click, or one more) is no answer: a confirmation is not confirmed
// by the click that asked for it. The buttons take presses once a slide's
// time has passed since the alert appeared.
TEST(AlertViewTest, TheClicksRightAfterItAppearsAreNoAnswer)
{
    Ticker::setManual(true);
    QWidget host;
    host.resize(375, 667);
    host.show();
    AlertService::instance().setHost(&host, AlertView::presenter());
    int answered = 0;
    Alert alert;
    alert.message = QStringLiteral("确认删除？");
    alert.buttons = {QStringLiteral("取消"), QStringLiteral("确定")};
    alert.callback = [&](int, const QString &) { ++answered; };
    AlertService::instance().show(alert);
    auto *view = host.findChild<AlertView *>();
    ASSERT_TRUE(view);
    QPushButton *ok = buttonOf(view, QStringLiteral("确定"));
    ASSERT_NE(ok, nullptr);

    QTest::mouseDClick(ok, Qt::LeftButton);
    QTest::mouseClick(ok, Qt::LeftButton);
    Ticker::advance(ScreenTransition::durationMs() - 1);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(answered, 0);
    EXPECT_FALSE(view->takesPresses());
    Ticker::advance(1);
    EXPECT_TRUE(view->takesPresses());
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(answered, 1);
    EXPECT_TRUE(AlertService::instance().openAlerts().isEmpty());

    testsupport::flushDeletes();
    AlertService::instance().setHost(nullptr);
    Ticker::setManual(false);
}

// A flood of owner messages: the alerts wait in line as on a phone. One
// drawing and one dimming layer are on screen, each tap brings the next,
// and the callbacks run in the order the alerts came.
TEST(AlertViewTest, ManyAlertsComeOneAtATimeUnderOneDimming)
{
    // Each alert takes a click as it comes: slides (and an alert's first
    // moment) take no time here.
    struct InstantSlides
    {
        int before = ScreenTransition::durationMs();
        InstantSlides() { ScreenTransition::setDurationMs(0); }
        ~InstantSlides() { ScreenTransition::setDurationMs(before); }
    } instant;
    constexpr int kAlerts = 46;
    AlertService &alerts = AlertService::instance();
    alerts.closeAllForTesting();
    QWidget host;
    host.resize(375, 667);
    host.setAutoFillBackground(true);
    host.show();
    const QColor undimmed = host.grab().toImage().pixelColor(5, 5);
    alerts.setHost(&host, AlertView::presenter());
    QList<int> cameOnScreen;
    QObject::connect(&alerts, &AlertService::alertShown, &host, [&](int id) { cameOnScreen.append(id); });

    QList<int> ids;
    QList<int> answered;
    for (int i = 0; i < kAlerts; ++i) {
        Alert a;
        a.title = QStringLiteral("业主留言");
        a.message = QStringLiteral("第 %1 条").arg(i + 1);
        a.buttons = {QStringLiteral("确定")};
        a.callback = [&answered, i](int, const QString &) { answered.append(i); };
        ids.append(alerts.show(a));
    }
    EXPECT_EQ(alerts.openAlerts().size(), kAlerts);
    EXPECT_EQ(alerts.queuedCount(), kAlerts - 1);

    for (int i = 0; i < kAlerts; ++i) {
        SCOPED_TRACE(i);
        testsupport::flushDeletes();
        ASSERT_EQ(host.findChildren<AlertView *>().size(), 1);
        const QList<AlertView *> views = visibleAlertViews(&host);
        ASSERT_EQ(views.size(), 1);
        ASSERT_NE(alerts.lastOpen(), nullptr);
        EXPECT_EQ(alerts.lastOpen()->id, ids[i]);
        EXPECT_EQ(alerts.openAlerts().first().id, ids[i]);
        EXPECT_TRUE(showsText(views.first(), QStringLiteral("第 %1 条").arg(i + 1)));
        // One layer of dimming: the backdrop's alpha once over the host.
        const QColor dimmed = host.grab().toImage().pixelColor(5, 5);
        const double keep = 1.0 - 100.0 / 255.0;
        EXPECT_NEAR(dimmed.red(), undimmed.red() * keep, 2.0);
        EXPECT_NEAR(dimmed.green(), undimmed.green() * keep, 2.0);
        if (i == 0)
            testsupport::saveShot(&host, QStringLiteral("alert-queue-first"));
        if (i == kAlerts - 1)
            testsupport::saveShot(&host, QStringLiteral("alert-queue-last"));
        QPushButton *ok = buttonOf(views.first(), QStringLiteral("确定"));
        ASSERT_NE(ok, nullptr);
        clickWhenItTakes(ok);
        EXPECT_EQ(answered.size(), i + 1);
        EXPECT_EQ(alerts.queuedCount(), qMax(0, kAlerts - 2 - i));
    }

    QList<int> inOrder;
    for (int i = 0; i < kAlerts; ++i)
        inOrder.append(i);
    EXPECT_EQ(answered, inOrder);
    EXPECT_EQ(cameOnScreen, ids);
    EXPECT_TRUE(alerts.openAlerts().isEmpty());
    testsupport::flushDeletes();
    EXPECT_TRUE(host.findChildren<AlertView *>().isEmpty());
    alerts.setHost(nullptr);
}

// An alert answered while waiting leaves the screen as it is; one shown from
// a callback takes its turn behind those already waiting; a window that
// arrives later draws the alert on screen.
TEST(AlertViewTest, WaitingAlertsKeepTheirTurn)
{
    AlertService &alerts = AlertService::instance();
    alerts.closeAllForTesting();
    QStringList calls;
    auto alert = [&calls](const QString &message, std::function<void()> then = {}) {
        Alert a;
        a.message = message;
        a.buttons = {QStringLiteral("确定")};
        a.callback = [&calls, message, then](int, const QString &) {
            calls.append(message);
            if (then)
                then();
        };
        return a;
    };
    alerts.show(alert("A", [&] { alerts.show(alert("D")); }));
    const int b = alerts.show(alert("B"));
    alerts.show(alert("C"));

    QWidget host;
    host.resize(375, 667);
    host.show();
    alerts.setHost(&host, AlertView::presenter());
    ASSERT_EQ(visibleAlertViews(&host).size(), 1);
    AlertView *onScreen = visibleAlertViews(&host).first();
    EXPECT_TRUE(showsText(onScreen, "A"));

    alerts.answer(b, 0);
    testsupport::flushDeletes();
    ASSERT_EQ(visibleAlertViews(&host), QList<AlertView *>{onScreen});
    EXPECT_EQ(calls, QStringList{"B"});

    QStringList seen;
    while (const AlertService::Open *open = alerts.lastOpen()) {
        testsupport::flushDeletes();
        const QList<AlertView *> views = visibleAlertViews(&host);
        ASSERT_EQ(views.size(), 1);
        EXPECT_TRUE(showsText(views.first(), open->alert.message));
        seen.append(open->alert.message);
        clickWhenItTakes(buttonOf(views.first(), QStringLiteral("确定")));
    }
    EXPECT_EQ(seen, (QStringList{"A", "C", "D"}));
    EXPECT_EQ(calls, (QStringList{"B", "A", "C", "D"}));
    EXPECT_FALSE(alerts.answerLast(0));
    alerts.setHost(nullptr);
}

// The field of an alert keeps the focus whatever is pressed inside the alert
// (the second click of the double click that brought it lands anywhere on
// it): on the backdrop, the message, a button that takes no press yet, a
// button that does. What is typed afterwards lands in the field.
TEST(AlertViewTest, PressesInsideTheAlertLeaveTheFocusInItsField)
{
    QWidget host;
    host.resize(320, 568);
    host.show();
    host.activateWindow();
    ASSERT_TRUE(testsupport::spinUntil([&] { return host.isActiveWindow(); }, 2000));
    AlertService::instance().setHost(&host, AlertView::presenter());
    QString typed;
    Alert alert;
    alert.title = QStringLiteral("信息");
    alert.message = QStringLiteral("请输入您账号的密码，以保证安全！");
    alert.buttons = {QStringLiteral("取消"), QStringLiteral("确定")};
    alert.hasTextField = true;
    alert.secureTextEntry = true;
    alert.callback = [&](int, const QString &text) { typed = text; };
    AlertService::instance().show(alert);
    auto *view = host.findChild<AlertView *>();
    ASSERT_TRUE(view);
    auto *field = view->findChild<QLineEdit *>();
    ASSERT_TRUE(field);
    ASSERT_TRUE(field->hasFocus());

    QWindow *window = host.windowHandle();
    const auto at = [&](QWidget *w) { return w->mapTo(&host, w->rect().center()); };
    const QPoint presses[] = {
        QPoint(5, 5),                                                     // the backdrop
        at(view->messageArea()),                                          // the message
        at(buttonOf(view, QStringLiteral("取消"))),                       // a button in its first moment
        view->card()->mapTo(&host, QPoint(view->card()->width() / 2, 4)), // the card above the title
    };
    QString expected;
    for (const QPoint &p : presses) {
        SCOPED_TRACE(std::to_string(p.x()) + "," + std::to_string(p.y()));
        QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, p);
        EXPECT_TRUE(field->hasFocus());
        QTest::keyClick(window, 'a');
        expected += "a";
        EXPECT_EQ(field->text(), expected);
    }
    EXPECT_TRUE(AlertService::instance().lastOpen()) << "no press answered it";
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_EQ(typed, expected);
    testsupport::flushDeletes();
    AlertService::instance().setHost(nullptr);
}

// The message's area takes what the host leaves, at least a line, never
// more than the message.
TEST(AlertViewTest, TheMessageGetsTheRoomLeft)
{
    struct Case
    {
        double message, rest, host, line, area;
    };
    const Case cases[] = {
        {40, 120, 568, 20, 40},     // fits
        {60000, 120, 568, 20, 408}, // 568 - 2 * 20 - 120
        {60000, 520, 568, 20, 20},  // no room: one line, scrolled
        {10, 520, 568, 20, 10},     // a short message whole
        {60000, 120, 736, 20, 576},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(AlertView::messageAreaHeight(c.message, c.rest, c.host, c.line), c.area) << c.message;
}

// A server's message of thousands of lines or megabytes: the alert keeps a
// bounded start of it, the card stays within the window at the smallest
// phone size (also after the window grows), and its buttons are on it.
TEST(AlertViewTest, AHugeMessageKeepsTheButtonsOnTheWindow)
{
    QString lines;
    for (int i = 0; i < 3000; ++i)
        lines += QStringLiteral("第%1行\n").arg(i + 1);
    const QString cases[] = {lines, QString(10 * 1000 * 1000, QChar(u'x')), QString(10 * 1000 * 1000, QChar(u'楼'))};
    QWidget host;
    host.resize(320, 568);
    host.show();
    AlertService::instance().setHost(&host, AlertView::presenter());
    for (const QString &message : cases) {
        host.resize(320, 568);
        const int id = AlertService::instance().showMessage(message);
        ASSERT_EQ(AlertService::instance().lastOpen()->id, id);
        EXPECT_EQ(AlertService::instance().lastOpen()->alert.message, message.left(TextBound::kShort) + QChar(0x2026));
        auto *view = host.findChild<AlertView *>();
        ASSERT_TRUE(view);
        for (const QSize size : {QSize(320, 568), QSize(414, 736), QSize(320, 480)}) {
            host.resize(size);
            const QRect card(view->card()->mapTo(&host, QPoint(0, 0)), view->card()->size());
            EXPECT_TRUE(host.rect().adjusted(19, 19, -19, -19).contains(card))
                << size.height() << ": " << card.y() << "+" << card.height();
            QPushButton *ok = buttonOf(view, QStringLiteral("确定"));
            ASSERT_TRUE(ok);
            EXPECT_TRUE(host.rect().contains(QRect(ok->mapTo(&host, QPoint(0, 0)), ok->size())));
        }
        host.resize(320, 568);
        testsupport::saveShot(&host, QStringLiteral("alert-huge-%1").arg(message.size() > 20000 ? "mb" : "lines"));
        EXPECT_GT(view->messageArea()->verticalScrollBar()->maximum(), 0);
        AlertService::instance().answer(id, 0);
        testsupport::flushDeletes();
    }
    AlertService::instance().setHost(nullptr);
}

} // namespace
