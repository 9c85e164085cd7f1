#pragma once

#include <QString>

#include <functional>
#include <memory>

// What the location service needs of Qt Positioning, which only the position
// module links (DeviceModule opens it when a position is first asked for).
// Main thread; callbacks come there too.
class PositionBackend
{
public:
    using Fix = std::function<void(double latitude, double longitude)>;
    using Failed = std::function<void(const QString &reason)>;

    // Running updates; deleting it stops them, and no callback follows.
    class Source
    {
    public:
        virtual ~Source() = default;
        virtual void start() = 0;
        virtual void stop() = 0;
    };

    virtual ~PositionBackend() = default;

    // An NMEA log replayed from its top when started, its fixes at the log's
    // pace; null when the log cannot be read.
    virtual std::unique_ptr<Source> replayNmea(const QString &path, Fix fix, Failed failed) = 0;
    // The platform's default source; null when there is none.
    virtual std::unique_ptr<Source> openDefault(Fix fix, Failed failed) = 0;
};
