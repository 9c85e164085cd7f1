#pragma once

#include "viewkit/MapView.h"

// The position pin under a staff marker; a coordinate the map sets is kept
// in its own latitude and longitude.
class VornMapPoinAnnotation : public MapPointAnnotation
{
public:
    VornMapPoinAnnotation(double latitude, double longitude) : m_latitude(latitude), m_longitude(longitude) {}

    MapCoordinate coordinate() const override { return {m_latitude, m_longitude}; }
    void setCoordinate(const MapCoordinate &c) override
    {
        m_latitude = c.latitude;
        m_longitude = c.longitude;
    }
    double latitude() const { return m_latitude; }
    double longitude() const { return m_longitude; }

private:
    double m_latitude;
    double m_longitude;
};
