/*
 * Keeps an in-memory map from keys to JSON values and mirrors it into an INI file through
 * QSettings. The constructor decodes every top-level key and drops any that fail to decode. Reads
 * come only from the map, while writes and removals go to both the map and the file. standard()
 * creates one shared instance on first use; resetForTesting destroys it, and the destructor syncs
 * the file, so the next standard() reads it again.
 */
#include "device/UserDefaults.h"

#include "device/AppFolders.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <memory>

namespace {
// Owns the single instance; reset() runs the destructor, which writes the file.
std::unique_ptr<UserDefaults> &instance()
{
    static std::unique_ptr<UserDefaults> s;
    return s;
}

// QSettings cannot hold a JSON null or nested JSON faithfully, so each value
// is kept as the compact text of a one-element array.
QString encode(const QJsonValue &v)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact));
}

// Text that is not a one-element array decodes as Undefined: "[null]" gives Null and is kept,
// while "5" gives Undefined and the key is dropped.
QJsonValue decode(const QString &text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isArray() || doc.array().size() != 1)
        return QJsonValue(QJsonValue::Undefined);
    return doc.array().at(0);
}
}

UserDefaults &UserDefaults::standard()
{
    if (!instance())
        instance().reset(new UserDefaults);
    return *instance();
}

void UserDefaults::resetForTesting()
{
    instance().reset();
}

UserDefaults::UserDefaults()
{
    // Holds the login record and the password verifier. QSettings keeps the
    // mode of the file it rewrites.
    const QString path = AppFolders::config() + "/userdefaults.ini";
    // Runs before QSettings opens the file, and again before each sync in synchronize() and the
    // destructor.
    AppFolders::ensurePrivateFile(path);
    m_settings = new QSettings(path, QSettings::IniFormat);
    const QStringList keys = m_settings->childKeys();
    for (const QString &key : keys) {
        const QJsonValue v = decode(m_settings->value(key).toString());
        if (!v.isUndefined())
            m_values.insert(key, v);
    }
}

UserDefaults::~UserDefaults()
{
    AppFolders::ensurePrivateFile(m_settings->fileName());
    m_settings->sync();
    delete m_settings;
}

QJsonValue UserDefaults::objectForKey(const QString &key) const
{
    return m_values.value(key, QJsonValue(QJsonValue::Undefined));
}

bool UserDefaults::contains(const QString &key) const
{
    return m_values.contains(key);
}

QString UserDefaults::stringForKey(const QString &key) const
{
    const QJsonValue v = objectForKey(key);
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 17);
    return {};
}

void UserDefaults::setObject(const QJsonValue &value, const QString &key)
{
    // Undefined means removal, so no key ever holds Undefined, which matches what decode rejects.
    if (value.isUndefined()) {
        removeObjectForKey(key);
        return;
    }
    m_values.insert(key, value);
    m_settings->setValue(key, encode(value));
}

void UserDefaults::removeObjectForKey(const QString &key)
{
    m_values.remove(key);
    m_settings->remove(key);
}

bool UserDefaults::synchronize()
{
    AppFolders::ensurePrivateFile(m_settings->fileName());
    m_settings->sync();
    // False when QSettings reports any error after the sync.
    return m_settings->status() == QSettings::NoError;
}

QString UserDefaults::filePath() const
{
    return m_settings->fileName();
}
