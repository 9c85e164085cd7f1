/*
 * Drives the feedback screen through real key, paste and input-method events sent to its text
 * view. The tests check its 100-unit length limit, its hint text and what it sends. The limit is
 * counted in UTF-16 units, so kEmoji, one character of two units, shows that a cut never leaves
 * half a character. Submitting goes to the fake service at kPath; the tests read the requests it
 * recorded and the toast left on the stack.
 */
#include "AccountTestSupport.h"

#include "account/FeedbackViewController.h"
#include "ui/TarnShowView.h"
#include "viewkit/PlainButton.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

using namespace accounttest;

namespace {

const std::string kPath = "index.php/Home/Managenew/face";
const QString kEmoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // two UTF-16 units

class Feedback : public AccountScreenTest
{
protected:
    void SetUp() override
    {
        AccountScreenTest::SetUp();
        m_screen = push<FeedbackViewController>();
        m_view = m_screen->textViewContent();
        // Activating the window lets setFocus take effect, and processing events handles the focus
        // change, so each test starts in editing mode with the hint removed.
        m_window->activateWindow();
        m_view->setFocus();
        QCoreApplication::processEvents();
    }

    QString text() const { return m_view->toPlainText(); }
    QString counter() const { return m_screen->leftWordLabel()->text(); }

    // One key press carrying a text, as a keyboard delivers it.
    void type(const QString &t)
    {
        // Key_unknown with a text makes the view insert the text as typed input rather than treat
        // it as a named key, so two units can arrive in one event.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, t);
        QApplication::sendEvent(m_view, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, t);
        QApplication::sendEvent(m_view, &release);
    }
    void paste(const QString &t)
    {
        QApplication::clipboard()->setText(t);
        QTest::keySequence(m_view, QKeySequence::Paste);
    }
    void compose(const QString &preedit)
    {
        // A preedit string only: the view shows it while composing, but it is not part of
        // toPlainText().
        QInputMethodEvent e(preedit, {});
        QApplication::sendEvent(m_view, &e);
    }
    void commit(const QString &committed)
    {
        // An event with only a commit string ends the composition and inserts the committed text
        // in place of the preedit.
        QInputMethodEvent e;
        e.setCommitString(committed);
        QApplication::sendEvent(m_view, &e);
    }
    void fillTo(int n)
    {
        QTest::keyClicks(m_view, QString(n, 'a'));
        ASSERT_EQ(text().size(), n);
    }

    QPointer<FeedbackViewController> m_screen;
    QPlainTextEdit *m_view = nullptr;
};

TEST_F(Feedback, TypingStopsAtTheLimitButReplacingStaysPossible)
{
    EXPECT_TRUE(m_view->hasFocus());
    EXPECT_EQ(text(), "") << "the hint goes when editing begins";
    fillTo(99);
    EXPECT_EQ(counter(), "99");
    type("b");
    EXPECT_EQ(text().size(), 100);
    type("c");
    EXPECT_EQ(text().size(), 100);
    EXPECT_FALSE(text().contains('c')) << "inserting at 100 is refused";
    // Shift+Left selects the last character, so typing replaces one unit with one and the length
    // stays at 100.
    QTest::keyClick(m_view, Qt::Key_Left, Qt::ShiftModifier);
    type("d");
    EXPECT_EQ(text().size(), 100);
    EXPECT_TRUE(text().endsWith('d')) << "one character for one selected stays possible";
    QTest::keyClick(m_view, Qt::Key_Backspace);
    EXPECT_EQ(counter(), "99");
    saveShot(m_window, "feedback_typed");
}

TEST_F(Feedback, PasteIsCutToTheLimitWithoutSplittingACharacter)
{
    struct Case
    {
        const char *name;
        int before;
        QString pasted;
        int expectedLength;
    };
    // Worked cases: from 99, the first emoji would need 101 units, so both emoji are dropped and
    // 99 stays; from 98, one emoji fits exactly at 100 and the trailing zz is cut.
    const QList<Case> cases{
        {"150 into empty", 0, QString(150, 'p'), 100},
        {"emoji across the limit", 99, kEmoji + kEmoji, 99},
        {"emoji ending at the limit", 98, kEmoji + "zz", 100},
        {"paste at 100 refused", 100, "q", 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_view->clear();
        fillTo(c.before);
        paste(c.pasted);
        EXPECT_EQ(text().size(), c.expectedLength);
        EXPECT_EQ(counter(), QString::number(c.expectedLength));
        EXPECT_FALSE(text().back().isHighSurrogate()) << "no half character at the end";
        EXPECT_FALSE(text().contains('q'));
    }
}

TEST_F(Feedback, TypedEmojiAtTheLimitIsNotHalved)
{
    fillTo(99);
    type(kEmoji);
    // 99 plus a two-unit emoji would make 101, so the whole emoji is refused rather than its first
    // half kept.
    EXPECT_EQ(text().size(), 99);
    EXPECT_EQ(counter(), "99");
    m_view->clear();
    fillTo(98);
    type(kEmoji);
    EXPECT_EQ(text().size(), 100);
    EXPECT_TRUE(text().endsWith(kEmoji));
}

TEST_F(Feedback, CompositionIsCountedButOnlyCutWhenCommitted)
{
    fillTo(95);
    compose("nihao");
    EXPECT_EQ(text().size(), 95);
    EXPECT_EQ(counter(), "100");
    compose("nihaoma");
    EXPECT_EQ(counter(), "102") << "the counter may pass 100 while composing";
    // Nine committed characters on top of 95 are cut to the first five, giving exactly 100.
    commit(QString::fromUtf8("你好吗朋友们早上好"));
    EXPECT_EQ(text().size(), 100);
    EXPECT_TRUE(text().endsWith(QString::fromUtf8("你好吗朋友")));
    EXPECT_EQ(counter(), "100");

    // At the limit a composition may open but its commit is refused.
    compose("zai");
    EXPECT_EQ(counter(), "103");
    commit(QString::fromUtf8("在"));
    EXPECT_EQ(text().size(), 100);
    EXPECT_FALSE(text().contains(QString::fromUtf8("在")));
    EXPECT_EQ(counter(), "100");

    // A commit that ends in a surrogate pair across the limit loses the whole pair.
    m_view->clear();
    fillTo(97);
    compose("x");
    // The commit replaces the preedit x: bb brings 97 to 99, and the emoji's two units would reach
    // 101, so the whole pair is lost.
    commit("bb" + kEmoji);
    EXPECT_EQ(text().size(), 99);
}

TEST_F(Feedback, HintAndEmptyTextAreNotSent)
{
    // The hint comes back when editing ends on an empty text.
    QTest::mouseClick(m_screen->submitButton(), Qt::LeftButton);
    // Tapping submit ends editing, and an empty text brings the hint back; the hint itself is then
    // refused like an empty text.
    EXPECT_EQ(text(), FeedbackViewController::kHint);
    EXPECT_EQ(lastAlert(), "提示/请填写反馈内容/确定");
    AlertService::instance().closeAllForTesting();

    m_view->setFocus();
    EXPECT_EQ(text(), "");
    QTest::keyClicks(m_view, "abc");
    // Text typed and then deleted leaves the same empty state, so it is refused too and nothing
    // reaches the service.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(m_view, Qt::Key_Backspace);
    QTest::mouseClick(m_screen->submitButton(), Qt::LeftButton);
    EXPECT_EQ(lastAlert(), "提示/请填写反馈内容/确定");
    EXPECT_TRUE(s_service->requestsTo(kPath).empty());
    EXPECT_EQ(counter(), "0");
}

TEST_F(Feedback, SuccessSendsTheTextAndLeaves)
{
    s_service->answerJson(kPath, R"({"status":0,"msg":"感谢您的反馈"})");
    const QString typed = QString::fromUtf8("电梯 <b>坏了</b> ") + kEmoji;
    paste(typed);
    QTest::mouseClick(m_screen->submitButton(), Qt::LeftButton);
    // On success the screen leaves the stack and is deleted, which the QPointer sees as null.
    ASSERT_TRUE(spinUntil([&] { return !m_screen; }));
    const auto sent = s_service->requestsTo(kPath);
    ASSERT_EQ(sent.size(), 1u);
    // The content is sent exactly as typed, markup and emoji included; mid is the id from the
    // signed-in record.
    EXPECT_EQ(sent[0].field("content"), typed.toStdString());
    EXPECT_EQ(sent[0].field("mid"), "101");
    EXPECT_EQ(nav()->topViewController(), m_root);
    const auto toasts = nav()->findChildren<TarnShowView *>();
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts[0]->labelTS()->text(), "反馈成功");
}

TEST_F(Feedback, AnythingButAConfirmedSuccessKeepsTheText)
{
    struct Case
    {
        const char *name;
        fake::Reply reply;
    };
    // Each of these replies counts as a failure: a refusal, an empty body, a JSON array, HTML and
    // a 502.
    const QList<Case> cases{
        {"refused", {200, "application/json", R"({"status":1,"msg":"x"})"}},
        {"empty answer", {200, "application/json", ""}},
        {"JSON that is no object", {200, "application/json", "[1,2]"}},
        {"not JSON at all", {200, "text/html", "<html>oops</html>"}},
        {"server error", {502, "text/plain", "bad gateway"}},
    };
    QTest::keyClicks(m_view, "lift broken");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Toasts left by earlier cases are removed first, so exactly one toast is counted per
        // case.
        for (TarnShowView *t : nav()->findChildren<TarnShowView *>())
            delete t;
        s_service->answer(kPath, c.reply);
        QTest::mouseClick(m_screen->submitButton(), Qt::LeftButton);
        // The overlay hiding marks the end of the request; only then are the screen and its text
        // checked.
        ASSERT_TRUE(spinUntil([&] { return !overlayShown(m_screen); }));
        ASSERT_TRUE(m_screen);
        EXPECT_EQ(nav()->topViewController(), m_screen.data());
        EXPECT_EQ(text(), "lift broken");
        const auto toasts = nav()->findChildren<TarnShowView *>();
        ASSERT_EQ(toasts.size(), 1);
        EXPECT_EQ(toasts[0]->labelTS()->text(), "反馈失败");
    }
}

TEST_F(Feedback, KeyboardBarEndsEditing)
{
    EXPECT_TRUE(m_screen->keyboardBar()->isVisible());
    saveShot(m_window, "feedback_editing");
    auto *done = m_screen->keyboardBar()->findChild<PlainButton *>();
    ASSERT_TRUE(done);
    QTest::mouseClick(done, Qt::LeftButton);
    EXPECT_FALSE(m_screen->keyboardBar()->isVisible());
    EXPECT_EQ(text(), FeedbackViewController::kHint);
    saveShot(m_window, "feedback");
}

}
