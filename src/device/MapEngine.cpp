#include "device/MapEngine.h"

bool MapEngine::start(const QString &key)
{
    // No service to ask: a key of sane form is all that can be checked.
    m_started = !key.trimmed().isEmpty() && key.size() <= 256;
    return m_started;
}
