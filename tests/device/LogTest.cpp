/*
 * Tests how Log escapes control characters when a line is written, the Held scope that gathers a
 * thread's lines without writing them, and the writes to standard error when no sink is set.
 * LogLines captures what the sink receives, and Log::escaped must produce exactly that text.
 */
#include "ClientsTestSupport.h"

#include "device/Log.h"

#include <QFile>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>
#include <unistd.h>

using namespace clients_test;

namespace {

// Outside text in a line (a phone, a search, a server's message) cannot
// forge a second line nor reach the terminal as a control sequence.
TEST(Log, ControlCharactersOfALineAreWrittenEscaped)
{
    struct Case
    {
        const char *what;
        QString logged;
        QString written;
    } cases[] = {
        {"plain text stays", QStringLiteral("电话号码：  13800138000"), QStringLiteral("电话号码：  13800138000")},
        {"a final line break", QStringLiteral("电话号码：  13800138000\n"),
         QStringLiteral("电话号码：  13800138000\\n")},
        {"a forged line", QStringLiteral("a\r\n拨号失败\tx"), QStringLiteral("a\\r\\n拨号失败\\tx")},
        {"a terminal escape", QStringLiteral("\x1b]0;title\x07\x1b[2J"), QStringLiteral("\\x1b]0;title\\x07\\x1b[2J")},
        {"NUL and DEL", QString::fromUtf16(u"1\u00002\u007f3", 5), QStringLiteral("1\\x002\\x7f3")},
        {"C1 introducer", QString::fromUtf16(u"\u009b31m"), QStringLiteral("\\x9b31m")},
        {"separators and overrides", QString::fromUtf16(u"a\u2028b\u202ec\u2066"),
         QStringLiteral("a\\u2028b\\u202ec\\u2066")},
        {"backslashes as they are", QStringLiteral("C:\\n"), QStringLiteral("C:\\n")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        LogLines log;
        Log::line(c.logged);
        EXPECT_EQ(log.lines, QStringList{c.written});
        EXPECT_EQ(Log::escaped(c.logged), c.written);
    }
}

TEST(Log, HeldLinesAreEscapedOnceWhenWritten)
{
    LogLines log;
    QStringList held;
    std::thread worker([&] {
        // While h lives, this thread's lines are kept instead of written, and take() returns them
        // as logged.
        Log::Held h;
        Log::line(QStringLiteral("name\n\x1b[31m"));
        held = h.take();
    });
    worker.join();
    EXPECT_TRUE(log.lines.isEmpty());
    EXPECT_EQ(held, QStringList{QStringLiteral("name\n\x1b[31m")}) << "kept as logged";
    // Held lines are written later through Log::line, and only then are they escaped.
    for (const QString &line : held)
        Log::line(line);
    EXPECT_EQ(log.lines, QStringList{QStringLiteral("name\\n\\x1b[31m")});
}

TEST(Log, TheConsoleGetsOneEscapedLine)
{
    // Clearing the sink sends lines to standard error; the previous sink is put back afterwards.
    const Log::Sink previous = Log::setSink(nullptr);
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    // Flushing before and after the redirection puts any buffered stderr output on the right
    // descriptor.
    std::fflush(stderr);
    // Descriptor 2 is saved with dup, pointed at the temporary file with dup2, and restored after
    // the line is written.
    const int saved = ::dup(2);
    ASSERT_GE(saved, 0);
    ASSERT_GE(::dup2(file.handle(), 2), 0);
    Log::line(QStringLiteral("电话号码：  138\n拨号失败\x1b[0m"));
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    Log::setSink(previous);
    QFile written(file.fileName());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The file must hold one escaped line followed by a single real newline.
    EXPECT_EQ(QString::fromUtf8(written.readAll()), QStringLiteral("电话号码：  138\\n拨号失败\\x1b[0m\n"));
}

}
