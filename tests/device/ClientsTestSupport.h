#pragma once

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QStringList>

namespace clients_test {

using LogLines = testsupport::LogCapture;

using testsupport::spinUntil;

// Lets queued calls run without waiting for anything in particular.
inline void drainEvents()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

}
