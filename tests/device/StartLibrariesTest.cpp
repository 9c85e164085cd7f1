#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// The shared objects the built app maps by its first frame, signed out (the
// login), in folders of its own.
QStringList librariesAtFirstFrame(QString *error)
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *folder : {"config", "data", "cache", "runtime"})
        QDir(home.path()).mkpath(QString::fromLatin1(folder));
    QFile::setPermissions(home.filePath("runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_CACHE_HOME", home.filePath("cache"));
    env.insert("XDG_RUNTIME_DIR", home.filePath("runtime"));
    env.insert("QUORVEL_PUSH_SOCKET", home.filePath("runtime/push"));
    env.insert("QUORVEL_MEASURE", "first-libs");
    QProcess app;
    app.setProcessEnvironment(env);
    app.start(QString::fromUtf8(QUORVEL_APP_BINARY), {});
    // An instrumented app on a loaded machine takes its time.
    if (!app.waitForFinished(120000)) {
        *error = QStringLiteral("the app did not reach its first frame");
        app.kill();
        app.waitForFinished();
        return {};
    }
    QStringList libraries;
    for (const QString &line : QString::fromUtf8(app.readAllStandardOutput()).split('\n')) {
        if (line.startsWith("shared-lib "))
            libraries.append(line.mid(11));
    }
    if (libraries.isEmpty())
        *error = QStringLiteral("no libraries listed: ") + QString::fromUtf8(app.readAllStandardError());
    return libraries;
}

}

// What only the code scanner's decoder, the password verifier, the requests,
// the position fixes, the chat store and the voice codec use is opened when
// they first need it, as is every module file, and the login reads its
// pictures without asking the image-format plug-ins: what those map (and pull
// in) costs every start memory and time.
TEST(AppStart, TheLoginsFirstFrameMapsNoLibraryThatOnlyLaterWorkNeeds)
{
    QString error;
    const QStringList libraries = librariesAtFirstFrame(&error);
    ASSERT_FALSE(libraries.isEmpty()) << error.toStdString();
    EXPECT_TRUE(libraries.filter("libQt6Widgets").size() == 1) << libraries.join('\n').toStdString();
    for (const char *name : {"/libzbar.", "/libcrypto.", "/libssl.", "/libgst", "/imageformats/", "/libjpeg.",
                             "/libQt6Network.", "/libgssapi_krb5.", "/libproxy.", "/libQt6Positioning.", "/libsqlite3.",
                             "/libopencore-amrnb.", "/libquorvel_qt"})
        EXPECT_TRUE(libraries.filter(QLatin1String(name)).isEmpty()) << name << " is mapped at start";
}
