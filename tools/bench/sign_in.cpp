// Signs in the way the login screen does, against the built-in host, and keeps
// the answer in the user defaults, so the next start opens on the hub.
// Usage: quorvel-bench-sign-in <account> <password>; the settings folder is
// the one XDG_CONFIG_HOME points at.
#include "core/Md5.h"
#include "core/StatusAnswer.h"
#include "core/Verification.h"
#include "core/ZepHttpRequest.h"
#include "device/UserDefaults.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("quorvel"));
    QCoreApplication::setApplicationName(QStringLiteral("quorvel"));
    if (argc != 3) {
        QTextStream(stderr) << "usage: quorvel-bench-sign-in <account> <password>\n";
        return 2;
    }
    const QString account = QString::fromLocal8Bit(argv[1]);
    const QString password = QString::fromLocal8Bit(argv[2]);

    ZepHttpRequest request(setNewVersionHOST(QStringLiteral("index.php/Home/Managenew/login")));
    request.setPostValue(account, QStringLiteral("account"));
    request.setPostValue(md5Hex(password), QStringLiteral("password"));
    request.setPostValue(QStringLiteral("ios"), QStringLiteral("phonetype"));
    request.setPostValue(account, QStringLiteral("clientid"));
    request.startAsynchronousWithFinished(
        [account](const std::optional<QJsonObject> &answer) {
            if (!StatusAnswer::succeeded(answer)) {
                QTextStream(stderr) << "sign-in refused\n";
                QCoreApplication::exit(1);
                return;
            }
            UserDefaults &defaults = UserDefaults::standard();
            defaults.setObject(account, QStringLiteral("UDID"));
            defaults.setObject(*answer, QStringLiteral("userInfo"));
            QCoreApplication::exit(defaults.synchronize() ? 0 : 1);
        },
        [] {
            QTextStream(stderr) << "sign-in failed: no answer\n";
            QCoreApplication::exit(1);
        });
    return app.exec();
}
