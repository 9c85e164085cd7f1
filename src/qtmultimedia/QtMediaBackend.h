#pragma once

#include "device/MediaBackend.h"

#include <QHash>
#include <QPointer>

class QObject;
class QSoundEffect;

// The cameras, the video feed and the short sounds on Qt Multimedia.
class QtMediaBackend final : public MediaBackend
{
public:
    using LogLine = void (*)(const QString &);
    explicit QtMediaBackend(LogLine log) : m_log(log) {}

    bool hasCamera() override;
    bool hasRearCamera() override;
    QString defaultCameraId() override;
    std::unique_ptr<Stream> openRearCamera(Frames frames, Failed failed) override;
    std::unique_ptr<Stream> playLooped(const QString &path, Frames frames, Failed failed) override;
    void playSound(const QString &resourcePath) override;

private:
    QSoundEffect *effectFor(const QString &path);

    LogLine m_log;
    QPointer<QObject> m_owner; // parent of the effects, dies with the application
    QHash<QString, QPointer<QSoundEffect>> m_effects;
    QHash<QString, int> m_queued; // plays asked for while the effect still sounds
};
