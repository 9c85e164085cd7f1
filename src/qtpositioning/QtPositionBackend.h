#pragma once

#include "device/PositionBackend.h"

// Position fixes on Qt Positioning: an NMEA log replayed, or the platform's
// default source.
class QtPositionBackend final : public PositionBackend
{
public:
    std::unique_ptr<Source> replayNmea(const QString &path, Fix fix, Failed failed) override;
    std::unique_ptr<Source> openDefault(Fix fix, Failed failed) override;
};
