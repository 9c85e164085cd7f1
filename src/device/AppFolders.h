#pragma once

#include <QByteArray>
#include <QString>

class QImage;

// The app's folders and files hold the login record, the password verifier
// and conversations: they are for this user alone. Folders are 0700 and files
// 0600 whatever the process umask, and ones found wider (left by an older
// version) are narrowed.
namespace AppFolders {
// The config, data and cache folders, made private on every call.
QString config();
QString data();
QString cache();

// Creates path and its missing parents 0700; narrows path itself to 0700.
bool ensurePrivateDir(const QString &path);
// Creates an empty file 0600 when missing and narrows an existing one to
// 0600, for writers that keep a file's mode when they rewrite it (settings,
// databases, safe saves).
bool ensurePrivateFile(const QString &path);
// Replaces the file's contents at once; the file is 0600, its folder 0700.
bool writePrivateFile(const QString &path, const QByteArray &bytes);
// Encodes the picture as PNG and writes it so (any thread); its size in
// bytes, or -1 when it cannot be encoded or written.
qint64 writePrivatePng(const QString &path, const QImage &picture);
}
