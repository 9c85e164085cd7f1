#pragma once

#include "viewkit/MapView.h"

#include <QString>

// One staff member's marker on the map: his position, photo path, name and
// telephone number, and his index among the entries placed (tag).
class VornMapAnnotation : public MapAnnotation
{
public:
    VornMapAnnotation(double latitude, double longitude) : m_latitude(latitude), m_longitude(longitude) {}

    MapCoordinate coordinate() const override { return {m_latitude, m_longitude}; }
    double latitude() const { return m_latitude; }
    double longitude() const { return m_longitude; }

    QString pulString;
    QString nameString;
    QString phoneString;
    quint64 tag = 0;

private:
    double m_latitude;
    double m_longitude;
};
