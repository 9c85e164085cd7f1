#include "device/UserDefaults.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThreadPool>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer guesses where a dynamic TLS block begins and ends from the
// 16 bytes before it when the block starts 16 bytes into a page. glibc
// allocates those blocks (for plug-ins loaded later, such as the camera's)
// with the sanitizer's malloc, so about one such block in 256 yields a
// garbage range that the exit leak check then reads and dies on ("Tracer
// caught signal 11"). Without the guess the check has fewer roots, never
// more: it can only report more, not hide a leak. ASAN_OPTIONS still wins.
extern "C" const char *__asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
#endif

// Every test binary runs on the offscreen platform with its own settings,
// data and cache folders, so no test reads or writes a person's files.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + "/cache").toUtf8());
    // The media plug-in registry that ctest builds once per run, when there
    // is one: no test process scans the plug-ins itself.
    if (!qEnvironmentVariableIsSet("GST_REGISTRY") && QFileInfo::exists(QStringLiteral(QUORVEL_GST_REGISTRY)))
        qputenv("GST_REGISTRY", QUORVEL_GST_REGISTRY);
    QApplication app(argc, argv);
    QApplication::setOrganizationName("quorvel-tests");
    QApplication::setApplicationName("quorvel");
    QApplication::setApplicationVersion("1.0.0");
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Pool threads end before the leak check stops every thread at exit.
    QThreadPool::globalInstance()->waitForDone();
    // The user defaults write themselves when they go: while their folder
    // is still there, not at exit after `home` has removed it.
    UserDefaults::resetForTesting();
    return result;
}
