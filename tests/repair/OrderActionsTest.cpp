/*
 * Drives the order detail screen's actions (reply, price quote or change, and marking handled)
 * against the fake service, and checks the fields each request carries and the toast or alert each
 * server answer brings. The OrderActions fixture opens a detail screen for an order and waits for
 * its first load to end. toastAfter then waits for a request count, collects the toasts and moves
 * the clock past them. Most tests loop over a table of answers: they set s_service's reply for the
 * endpoint, note request counts and then act, so each case is judged against counts taken just
 * before it. Ticker is the test clock that drives animations, toasts and delayed closes.
 */
#include "OrdersTestSupport.h"

#include "repair/CheckMoreViewController.h"
#include "repair/MyListOrderViewController.h"
#include "repair/MyListViewController.h"
#include "repair/VornListDetailViewController.h"
#include "ui/FrameQuick.h"
#include "ui/VornFontHelper.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/KeyboardMonitor.h"
#include "viewkit/PlainButton.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using namespace orderstest;

namespace {

// Builds a JSON answer carrying the given status code and message; the message defaults to empty.
fake::Reply status(int s, const char *msg = "")
{
    return jsonReply({{"status", s}, {"msg", msg}});
}

class OrderActions : public OrdersScreenTest
{
protected:
    // Pushes a detail screen for the id and runs the header pull that starts its load. It then
    // waits until one more detail request than before is recorded and the loading overlay hides,
    // and advances 300 ms so the header animations settle. Counting from before keeps it right
    // when earlier screens in the same test have already loaded.
    VornListDetailViewController *open(const QString &id = "1001")
    {
        const std::size_t before = requestCount(kOrderDetail);
        auto *detail = push<VornListDetailViewController>([&](VornListDetailViewController *vc) { vc->setListID(id); });
        runHeaderPull();
        EXPECT_TRUE(waitForRequests(kOrderDetail, before + 1));
        EXPECT_TRUE(spinUntil([&] { return !overlayShown(detail); }));
        Ticker::advance(300);
        return detail;
    }
    // Waits for the toast that an answer shows; without one expected, a
    // moment shows that none comes.
    QStringList toastAfter(VornListDetailViewController *detail, const std::string &path, std::size_t n,
                           bool expected = true)
    {
        EXPECT_TRUE(waitForRequests(path, n));
        // Only an expected toast gets the full guard wait; otherwise 500 ms is spent just to show
        // that none appears.
        spinUntil([&] { return !toasts(detail).isEmpty(); }, expected ? testsupport::kWaitGuardMs : 500);
        const QStringList shown = toasts(detail);
        // Moving the clock 2100 ms and flushing deferred deletes lets the next case in a loop
        // start from an empty toast list.
        Ticker::advance(2100);
        flushDeletes();
        return shown;
    }
};

// Only status 0, or an answer object without status, reloads the detail. Statuses 1 to 4 each show
// their own toast, status 9 and a JSON array show none, and an HTTP 500 shows the request-failed
// toast. The reply request's fields are the same in every case.
TEST_F(OrderActions, ReplyFieldsAndEveryAnswer)
{
    VornListDetailViewController *detail = open();
    // name labels the trace, toast is the one expected toast ("" for none), and reloads says
    // whether a new detail request must follow.
    struct Case
    {
        const char *name;
        fake::Reply reply;
        const char *toast;
        bool reloads;
    } cases[] = {
        {"0", status(0), "回复成功", true},
        {"1", status(1), "没有id或mid", false},
        {"2", status(2), "已经解决了,不能回复", false},
        {"3", status(3), "没有回复内容", false},
        {"4", status(4), "回复失败", false},
        {"9", status(9), "", false},
        {"no status counts as 0", jsonReply({{"msg", "x"}}), "回复成功", true},
        {"not JSON", fake::Reply{200, "application/json", "[]"}, "", false},
        {"failure", fake::Reply{500, "text/plain", ""}, "请求失败", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        s_service->answer(kReply, c.reply);
        // Both counts are taken before sending, so the checks below see only this case's requests.
        const std::size_t details = requestCount(kOrderDetail);
        const std::size_t n = requestCount(kReply);
        detail->replyWithContent("下午到");
        EXPECT_FALSE(overlayShown(detail)) << "no overlay for a reply";
        // c.toast[0] != 0 tells toastAfter whether to wait the full time or only long enough to
        // prove silence.
        EXPECT_EQ(toastAfter(detail, kReply, n + 1, c.toast[0] != 0),
                  c.toast[0] ? QStringList{QString::fromUtf8(c.toast)} : QStringList{});
        const fake::RecordedRequest r = lastRequest(kReply);
        EXPECT_EQ(r.path, "/index.php/Repair/reply");
        EXPECT_EQ(r.field("id"), "1001");
        EXPECT_EQ(r.field("mid"), "101");
        EXPECT_EQ(r.field("content"), "下午到");
        EXPECT_EQ(r.field("is_admin"), "2");
        // A successful reply reloads the order; any other answer must leave the detail request
        // count unchanged.
        if (c.reloads) {
            EXPECT_TRUE(waitForRequests(kOrderDetail, details + 1));
        } else {
            EXPECT_EQ(requestCount(kOrderDetail), details);
        }
        // Waits out any reload still running so its overlay or answer does not spill into the next
        // case.
        spinUntil([&] { return !overlayShown(detail); });
    }
}

// With keyboard height k and display height H, the reply box starts at H - 50 and moves up to H -
// 40 - k once the text view takes focus. The table shrinks to H - 115 - k. Return and Enter send
// the box's text instead of breaking the line, and losing focus puts both frames back.
TEST_F(OrderActions, TheReplyBoxRidesOnTheKeyboardAndTheSendKeySends)
{
    testsupport::PhoneKeyboard phone;
    VornListDetailViewController *detail = open();
    const double H = DisplaySize::height(), k = KeyboardMonitor::keyboardHeight(DisplaySize::width());
    EXPECT_EQ(FrameQuick::frame(detail->commentView()).top(), H - 50);
    EXPECT_TRUE(detail->commentPlaceholderLabel()->isVisibleTo(detail));

    detail->Tap(VornListDetailViewController::kTagReply);
    KeyboardMonitor::instance().focusChanged(nullptr, detail->commentTextView());
    // Advancing past the keyboard monitor's animation time plus 20 ms lets the frames reach their
    // final place before they are measured.
    Ticker::advance(KeyboardMonitor::kDurationMs + 20);
    EXPECT_EQ(FrameQuick::frame(detail->commentView()).top(), H - 40 - k);
    EXPECT_EQ(FrameQuick::frame(detail->tableView()).height(), H - 115 - k);
    saveShot(window(), "detail-reply-box");

    // Typed keys and inserted text both land in the same box, so the sent content is their join,
    // "OK 马上到".
    QTest::keyClicks(detail->commentTextView(), "OK ");
    detail->commentTextView()->insertPlainText("马上到");
    EXPECT_FALSE(detail->commentPlaceholderLabel()->isVisibleTo(detail));
    const std::size_t n = requestCount(kReply);
    const std::size_t loads = requestCount(kOrderDetail);
    // Return sends: the request carries the text and the box is emptied, with no line break added.
    QTest::keyClick(detail->commentTextView(), Qt::Key_Return);
    ASSERT_TRUE(waitForRequests(kReply, n + 1));
    EXPECT_EQ(lastRequest(kReply).field("content"), "OK 马上到");
    EXPECT_EQ(detail->commentTextView()->toPlainText(), "") << "no line break typed, the box emptied";
    // The answer came (the detail reloads): the form may send again.
    ASSERT_TRUE(spinUntil([&] { return requestCount(kOrderDetail) > loads; }));

    // An empty reply is sent as well; the server answers 3.
    QTest::keyClick(detail->commentTextView(), Qt::Key_Enter);
    // Enter sends too, even with the box empty, so the content field is an empty string.
    ASSERT_TRUE(waitForRequests(kReply, n + 2));
    EXPECT_EQ(lastRequest(kReply).field("content"), "");

    // Taking focus away hides the keyboard: the box goes back to top H and the table regains its
    // full H - 115.
    KeyboardMonitor::instance().focusChanged(detail->commentTextView(), nullptr);
    Ticker::advance(KeyboardMonitor::kDurationMs + 20);
    EXPECT_EQ(FrameQuick::frame(detail->commentView()).top(), H);
    EXPECT_EQ(FrameQuick::frame(detail->tableView()).height(), H - 115);
}

// An empty field alerts that the price may not be empty. Zero in any form, a negative number or
// non-numeric text alerts that it may not be 0, and the dialog stays open. A valid entry closes
// the dialog and sends the price exactly as typed. The label then shows it rounded to two places,
// so "12.345" becomes ￥12.35 and ".5" becomes ￥0.50.
TEST_F(OrderActions, ThePriceDialogChecksWhatIsTypedAndSendsItAsTyped)
{
    VornListDetailViewController *detail = open();
    struct Case
    {
        const char *typed;
        const char *alert; // "" sends
        const char *shown;
    } cases[] = {
        {"", "提示/输入的价钱不能为空/确定", ""},
        {"0", "提示/输入的价钱不能为0/确定", ""},
        {"0.00", "提示/输入的价钱不能为0/确定", ""},
        {"0.001", "提示/输入的价钱不能为0/确定", ""},
        {"-5", "提示/输入的价钱不能为0/确定", ""},
        {"abc", "提示/输入的价钱不能为0/确定", ""},
        {".5", "", "订单金额：￥0.50"},
        {"12.345", "", "订单金额：￥12.35"},
        {"131072.35", "", "订单金额：￥131072.35"},
        {"80", "", "订单金额：￥80.00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        detail->buttonChangeMoney()->click();
        ASSERT_NE(detail->changeMoneyView(), nullptr);
        ASSERT_NE(detail->cancelButton(), nullptr);
        EXPECT_EQ(detail->textFieldMoney()->placeholderText(), "请输入报价金额");
        // Only one case takes the screenshot and checks the border, since the dialog looks the
        // same in every case.
        if (QString(c.typed) == "131072.35") {
            saveShot(window(), "detail-price-dialog");
            // The box's border runs all round, under the caption and the field too.
            QWidget *box = detail->changeMoneyView()->findChild<QWidget *>("priceBox");
            ASSERT_NE(box, nullptr);
            const QImage drawn = box->grab().toImage();
            const QColor border(208, 208, 208);
            // Counts edge pixels of the grabbed box that differ from the border grey, along the
            // top and bottom rows and the left and right columns. Any gap in the drawn border
            // makes the count nonzero.
            int broken = 0;
            for (int x = 0; x < drawn.width(); ++x)
                broken += (drawn.pixelColor(x, 0) != border) + (drawn.pixelColor(x, drawn.height() - 1) != border);
            for (int y = 0; y < drawn.height(); ++y)
                broken += (drawn.pixelColor(0, y) != border) + (drawn.pixelColor(drawn.width() - 1, y) != border);
            EXPECT_EQ(broken, 0);
            EXPECT_TRUE(detail->priceConfirmButton()->font() == VornFontHelper::systemFont(15)) << "the title is 15 pt";
        }
        detail->textFieldMoney()->setText(QString::fromUtf8(c.typed));
        const std::size_t n = requestCount(kOffer);
        detail->priceConfirmButton()->click();
        // A refused entry sends nothing. The alert is closed and Cancel is pressed so the next
        // case opens a fresh dialog.
        if (c.alert[0]) {
            EXPECT_EQ(alerts(), QString::fromUtf8(c.alert));
            EXPECT_NE(detail->changeMoneyView(), nullptr) << "the dialog stays";
            AlertService::instance().closeAllForTesting();
            detail->cancelButton()->click();
            EXPECT_EQ(detail->changeMoneyView(), nullptr);
            EXPECT_EQ(requestCount(kOffer), n);
            continue;
        }
        // An accepted entry closes the dialog at once and shows the overlay while the offer
        // request runs.
        EXPECT_EQ(detail->changeMoneyView(), nullptr);
        EXPECT_TRUE(overlayShown(detail));
        ASSERT_TRUE(waitForRequests(kOffer, n + 1));
        EXPECT_EQ(lastRequest(kOffer).field("id"), "1001");
        EXPECT_EQ(lastRequest(kOffer).field("price"), c.typed);
        ASSERT_TRUE(spinUntil([&] { return !overlayShown(detail); }));
        EXPECT_EQ(detail->moneyLabel()->text(), QString::fromUtf8(c.shown));
        // Once a price is set the button reads "改价" rather than "报价".
        EXPECT_EQ(detail->buttonChangeMoney()->title(), "改价");
        EXPECT_EQ(alerts(), "");
    }
    // A closed dialog leaves nothing behind: its confirm, come late, sends nothing.
    flushDeletes();
    // After deferred deletes the dialog's text field is gone, so the screen reports no field at
    // all.
    EXPECT_EQ(detail->textFieldMoney(), nullptr);
    const std::size_t n = requestCount(kOffer);
    // A confirm that arrives after the dialog is gone must neither send an offer nor raise the
    // empty-price alert.
    detail->btnClick(VornListDetailViewController::kTagPriceConfirm);
    QCoreApplication::processEvents();
    EXPECT_EQ(requestCount(kOffer), n);
    EXPECT_EQ(alerts(), "");
}

// Statuses 1 to 3 alert with the server's own message, an unknown status 7 shows nothing, and an
// HTTP 500 alerts a fixed failure text. In every case the amount label keeps the text it had
// before.
TEST_F(OrderActions, PriceRefusalsAndFailure)
{
    VornListDetailViewController *detail = open();
    struct Case
    {
        fake::Reply reply;
        const char *alert;
    } cases[] = {
        {status(1, "订单不存在"), "提示/订单不存在/确定"},
        {status(2, "订单已完成"), "提示/订单已完成/确定"},
        {status(3, "价格格式不正确"), "提示/价格格式不正确/确定"},
        {status(7, "x"), ""},
        {fake::Reply{500, "text/plain", ""}, "提示/修改价钱失败/确定"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.alert);
        s_service->answer(kOffer, c.reply);
        // The label's earlier text is kept so the check below can prove a refusal changed nothing.
        const QString before = detail->moneyLabel()->text();
        detail->btnClick(VornListDetailViewController::kTagPrice);
        detail->textFieldMoney()->setText("50");
        const std::size_t n = requestCount(kOffer);
        detail->btnClick(VornListDetailViewController::kTagPriceConfirm);
        ASSERT_TRUE(waitForRequests(kOffer, n + 1));
        ASSERT_TRUE(spinUntil([&] { return !overlayShown(detail); }));
        EXPECT_EQ(alerts(), QString::fromUtf8(c.alert));
        EXPECT_EQ(detail->moneyLabel()->text(), before);
        // Alerts are closed so that alerts() in the next case holds only that case's alert.
        AlertService::instance().closeAllForTesting();
    }
}

// An answer object without "status" is a success for every action.
TEST_F(OrderActions, PriceAndHandledCountAMissingStatusAsSuccess)
{
    VornListDetailViewController *detail = open();
    // The offer answer carries only a message; the price is still taken and shown with two
    // decimals, so 66.5 gives ￥66.50.
    s_service->answer(kOffer, jsonReply({{"msg", ""}}));
    detail->btnClick(VornListDetailViewController::kTagPrice);
    detail->textFieldMoney()->setText("66.5");
    detail->btnClick(VornListDetailViewController::kTagPriceConfirm);
    // This is the first offer request of the test, so the count to wait for is 1.
    ASSERT_TRUE(waitForRequests(kOffer, 1));
    ASSERT_TRUE(spinUntil([&] { return !overlayShown(detail); }));
    EXPECT_EQ(detail->moneyLabel()->text(), "订单金额：￥66.50");
    EXPECT_EQ(alerts(), "");

    s_service->answer(kFinish, jsonReply({{"msg", ""}}));
    detail->Tap(VornListDetailViewController::kTagHandled);
    // Button 1 of the confirmation is its confirm button, so the finish request is sent.
    AlertService::instance().answerLast(1);
    EXPECT_EQ(toastAfter(detail, kFinish, 1), QStringList{"订单已完成"});
}

// The detail with its price dialog, my orders with a public-area row and the income, at every width.
TEST_F(OrderActions, ScreensAtEveryWidth)
{
    // At each of three display sizes this opens the detail, types a price into the dialog and
    // closes it. It then pushes the orders list and the income screen, saves a shot of each and
    // pops back to the root.
    for (const QSizeF size : {QSizeF(320, 568), QSizeF(375, 667), QSizeF(414, 736)}) {
        SCOPED_TRACE(size.width());
        DisplaySize::setSize(size);
        const int w = int(size.width());
        VornListDetailViewController *detail = open();
        saveShot(detail, QStringLiteral("order-detail-%1").arg(w));
        detail->btnClick(VornListDetailViewController::kTagPrice);
        detail->textFieldMoney()->setText("12.345");
        saveShot(detail, QStringLiteral("order-price-dialog-%1").arg(w));
        detail->btnClick(VornListDetailViewController::kTagPriceClose);

        auto *orders = push<MyListViewController>([](MyListViewController *) {});
        runHeaderPull();
        // The orders screen counts as loaded when its first tab's page state is no longer loading.
        EXPECT_TRUE(spinUntil([&] { return !orders->tabs().at(0)->pageState().isLoading(); }));
        Ticker::advance(400);
        saveShot(orders, QStringLiteral("my-orders-%1").arg(w));

        auto *income = push<CheckMoreViewController>([](CheckMoreViewController *) {});
        runHeaderPull();
        EXPECT_TRUE(spinUntil([&] { return !income->pageState().isLoading(); }));
        Ticker::advance(400);
        saveShot(income, QStringLiteral("income-%1").arg(w));
        nav()->popToRootViewControllerAnimated(false);
        flushDeletes();
    }
    // Puts back the 375 by 667 size so later tests do not run at the last width used, 414.
    DisplaySize::setSize({375, 667});
}

// Tapping handled first asks for confirmation with a tagged alert. Cancel sends nothing, and
// confirm sends the order id with no overlay. Each refusal status shows its toast, status 8 shows
// none, and a failed request shows the request-failed toast. The screen stays on top after any of
// these.
TEST_F(OrderActions, HandledAsksFirstAndEveryAnswer)
{
    VornListDetailViewController *detail = open();
    struct Case
    {
        fake::Reply reply;
        const char *toast;
    } cases[] = {
        {status(1), "订单已完成或取消"},
        {status(2), "订单还未报价"},
        {status(3), "已经支付"},
        {status(4), "支付失败"},
        {status(8), ""},
        {fake::Reply{500, "text/plain", ""}, "请求失败"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.toast);
        s_service->answer(kFinish, c.reply);
        const std::size_t n = requestCount(kFinish);
        detail->Tap(VornListDetailViewController::kTagHandled);
        // alerts() joins title, message and buttons with "/"; this confirmation has an empty title
        // and the buttons 取消 and 确定.
        ASSERT_EQ(alerts(), "/确定该报修已经处理？/取消,确定");
        EXPECT_EQ(AlertService::instance().lastOpen()->alert.tag, VornListDetailViewController::kTagHandledAlert);
        // "取消" sends nothing.
        AlertService::instance().answerLast(0);
        EXPECT_EQ(requestCount(kFinish), n);
        detail->Tap(VornListDetailViewController::kTagHandled);
        AlertService::instance().answerLast(1);
        // Unlike the price, marking handled runs without the loading overlay.
        EXPECT_FALSE(overlayShown(detail));
        EXPECT_EQ(toastAfter(detail, kFinish, n + 1, c.toast[0] != 0),
                  c.toast[0] ? QStringList{QString::fromUtf8(c.toast)} : QStringList{});
        EXPECT_EQ(lastRequest(kFinish).field("id"), "1001");
        // None of these answers succeeds, so the detail screen is still on top afterwards.
        EXPECT_EQ(nav()->topViewController(), detail);
    }
}

// After a successful finish the detail removes itself once kCloseDelayMs has passed. It goes
// whether it is still on top, covered by another screen, or already popped by back, and it leaves
// the other screens in place.
TEST_F(OrderActions, AfterHandledExactlyThisScreenLeavesWhereverItIs)
{
    enum class Then { Nothing, PushOther, Back };
    struct Case
    {
        const char *name;
        Then then;
    } cases[] = {
        {"on top", Then::Nothing}, {"another screen pushed over it", Then::PushOther}, {"left by back", Then::Back}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        s_service->answer(kFinish, status(0));
        // A plain screen below the detail lets the test check that only the detail leaves the
        // stack.
        auto *below = push<ViewController>([](ViewController *) {});
        VornListDetailViewController *detail = open();
        // The guarded pointer becomes null once the detail object is deleted.
        QPointer<VornListDetailViewController> alive(detail);
        detail->Tap(VornListDetailViewController::kTagHandled);
        AlertService::instance().answerLast(1);
        ASSERT_TRUE(waitForRequests(kFinish, 1));
        ASSERT_TRUE(spinUntil([&] { return !toasts(detail).isEmpty(); }));
        EXPECT_EQ(toasts(detail), QStringList{"订单已完成"});
        ViewController *over = nullptr;
        if (c.then == Then::PushOther)
            over = push<ViewController>([](ViewController *) {});
        if (c.then == Then::Back)
            detail->btnClick(VornListDetailViewController::kTagBack);
        // 10 ms before the close delay the detail is still in the stack, unless back has already
        // popped it.
        Ticker::advance(VornListDetailViewController::kCloseDelayMs - 10);
        EXPECT_EQ(nav()->viewControllers().contains(detail), c.then != Then::Back);
        // These 20 ms carry the clock past the close delay, and the deferred deletion is then
        // flushed.
        Ticker::advance(20);
        QCoreApplication::processEvents();
        flushDeletes();
        EXPECT_TRUE(alive.isNull()) << "the detail is gone";
        QList<ViewController *> expected{root(), below};
        if (over)
            expected.append(over);
        EXPECT_EQ(nav()->viewControllers(), expected);
        nav()->popToRootViewControllerAnimated(false);
        flushDeletes();
        // Clearing recorded requests lets the next case wait again for exactly one finish request.
        s_service->clearRequests();
    }
}

}
