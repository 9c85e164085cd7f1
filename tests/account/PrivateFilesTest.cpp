/*
 * Checks that signing in through the login screen leaves the app's settings, data and cache
 * folders at mode 0700 and its files at 0600. OwnFolders points the three XDG variables at a
 * temporary home and sets umask 022 for one scope, resetting UserDefaults on both sides so it
 * reads from the new place. The test runs twice: once from nothing, and once with folders at 0755
 * and files at 0644 made beforehand. Each pass signs in, asks for a push registration ID, opens
 * the chat store and loads one picture into the image cache, then checks modes. No file found
 * under the folders may grant anything to group or others.
 */
#include "AccountTestSupport.h"

#include "account/LoginViewController.h"
#include "chat/ChatDBManage.h"
#include "device/ImageDownloader.h"
#include "device/PushClient.h"
#include "viewkit/AppWindow.h"
#include "viewkit/PlainButton.h"

#include <QBuffer>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <sys/stat.h>

using namespace accounttest;

namespace {

// Login path, answered with a manager record by signInOnTheScreen.
const std::string kLoginPath = "index.php/Home/Managenew/login";

// lstat reads a link itself, not its target; an unreadable path gives 0, which matches no expected
// mode.
mode_t modeOf(const QString &path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file type bits.
    return st.st_mode & 07777;
}

QString octal(mode_t mode)
{
    // A leading zero followed by the octal digits, so mode 0600 prints as "0600".
    return QStringLiteral("0%1").arg(mode, 0, 8);
}

// Settings, data and cache folders of their own for one test, under the
// umask most desktops run with, restored afterwards.
class OwnFolders
{
public:
    // Old values are saved before any change, in kNames order, so the destructor can put them back
    // by index.
    OwnFolders()
    {
        for (const char *name : kNames)
            m_saved.append(qgetenv(name));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath("config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath("data")));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_home.filePath("cache")));
        // Under 022, new files come out 0644 and folders 0755 unless the app sets modes itself, so
        // the later checks show that it does.
        m_umask = ::umask(022);
        // Reset after the variables change, so the next use of UserDefaults opens a file under the
        // temporary home.
        UserDefaults::resetForTesting();
    }
    ~OwnFolders()
    {
        // Reset first, while the temporary folders still exist; m_home and its contents are
        // removed only after this body runs.
        UserDefaults::resetForTesting();
        ::umask(m_umask);
        for (int i = 0; i < 3; ++i)
            qputenv(kNames[i], m_saved[i]);
    }

private:
    static constexpr const char *kNames[3] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"};
    QTemporaryDir m_home;
    QList<QByteArray> m_saved;
    mode_t m_umask;
};

class PrivateFiles : public SignedOutTest
{
protected:
    // Signs in on the login screen, as a new user does.
    void signInOnTheScreen()
    {
        s_service->answerJson(kLoginPath, R"({"status":0,"type":2,"manage":{"id":"101","eid":"8","name":"张伟",)"
                                          R"("account":"zhangwei","rule_repair":1,"rule_msg":1}})");
        // The root and window live only for this call; the login screen is presented over the
        // root.
        auto *root = new ViewController;
        AppWindow window(root);
        window.show();
        QPointer<LoginViewController> login = new LoginViewController;
        root->presentViewController(login, false);
        QTest::keyClicks(login->textFieldUserName(), "zhangwei");
        QTest::keyClicks(login->textFieldUserPas(), "123456");
        QTest::mouseClick(login->loginButton(), Qt::LeftButton);
        // The login screen dismisses itself on success, which nulls the QPointer.
        ASSERT_TRUE(spinUntil([&] { return login.isNull(); }));
        ASSERT_TRUE(UserDefaults::standard().contains("userInfo"));
        // The password is kept as a verifier, not as typed.
        ASSERT_TRUE(UserDefaults::standard().stringForKey("password").startsWith("pbkdf2-sha256$"));
    }
};

// After a sign-in the login record, the password verifier, the push
// registration and the conversations are for this user alone, in a fresh
// install and in one an older version left open to everybody.
TEST_F(PrivateFiles, ModesAfterAFreshSignIn)
{
    // folders lives for one loop body, so each pass gets its own fresh home and umask.
    for (const bool leftOpen : {false, true}) {
        SCOPED_TRACE(leftOpen ? "folders and files left open by an older version" : "fresh install");
        OwnFolders folders;
        const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
        const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        // Paths the checks below expect the app to create or reuse.
        const QString defaults = config + "/userdefaults.ini";
        const QString registration = data + "/push-registration-id";
        const QString chat = data + "/chatDBName";
        // Pre-created with open modes, to show the app tightens existing folders and files and not
        // only new ones.
        if (leftOpen) {
            for (const QString &dir : {config, data, cache}) {
                ASSERT_TRUE(QDir().mkpath(dir));
                ::chmod(QFile::encodeName(dir).constData(), 0755);
            }
            for (const QString &file : {defaults, registration, chat}) {
                QFile f(file);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.close();
                ::chmod(QFile::encodeName(file).constData(), 0644);
            }
        } else {
            // The fresh-install pass starts with no settings folder at all.
            ASSERT_FALSE(QFileInfo::exists(config));
        }

        signInOnTheScreen();
        // What the app does at launch and when it opens the chat: the
        // registration, the conversations, and a picture in the cache.
        PushClient push;
        const QString id = push.registrationID();
        ChatDBManage store(ChatDBManage::defaultPath());
        ImageDownloader images(ImageDownloader::defaultCacheDir());
        // The lambda runs at once and returns an 8 by 8 PNG as the reply body.
        s_service->answer("pictures/face.png", fake::Reply{200, "image/png", [] {
                                                               QImage face(8, 8, QImage::Format_RGB32);
                                                               face.fill(Qt::darkCyan);
                                                               QByteArray png;
                                                               QBuffer buffer(&png);
                                                               buffer.open(QIODevice::WriteOnly);
                                                               face.save(&buffer, "PNG");
                                                               return png.toStdString();
                                                           }()});
        bool loaded = false;
        images.load(QUrl(QString::fromStdString("http://" + s_service->hostPort() + "/pictures/face.png")), &images,
                    [&](const QImage &image) { loaded = !image.isNull(); });
        // Waits until the callback gets a non-null image, by which time the cache file exists.
        ASSERT_TRUE(spinUntil([&] { return loaded; }));

        for (const QString &dir : {config, data, cache})
            EXPECT_EQ(octal(modeOf(dir)).toStdString(), "0700") << dir.toStdString();
        for (const QString &file : {defaults, registration, chat}) {
            ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
            EXPECT_EQ(octal(modeOf(file)).toStdString(), "0600") << file.toStdString();
        }
        // Every file the app left under its folders, the picture cache too.
        int files = 0;
        // Hidden and System are included so dot files and special files are counted and checked
        // too.
        for (const QString &root : {config, data, cache}) {
            QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString file = it.next();
                ++files;
                // 077 masks the group and other bits; any of them set fails.
                EXPECT_EQ(modeOf(file) & 077, 0u) << file.toStdString() << " is " << octal(modeOf(file)).toStdString();
            }
        }
        // The three named files plus at least the cached picture.
        EXPECT_GE(files, 4);
        EXPECT_FALSE(id.isEmpty());
    }
}

}
