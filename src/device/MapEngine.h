#pragma once

#include <QString>

// Stand-in for the map service's engine. start() answers whether it runs;
// it logs nothing, the caller reports the result.
class MapEngine
{
public:
    bool start(const QString &key);
    bool isStarted() const { return m_started; }

private:
    bool m_started = false;
};
