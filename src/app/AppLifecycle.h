#pragma once

#include <QList>
#include <Qt>

// The phone's application states, read from Qt's. A desktop window that
// loses focus stays "inactive" (as during a call on a phone); only a
// minimised or hidden window counts as in the background.
namespace AppLifecycle {

enum class Phase { Launching, Active, Inactive, Background };
enum class Step { WillEnterForeground, DidBecomeActive, WillResignActive, DidEnterBackground };

Phase phaseFor(Qt::ApplicationState state, bool windowHidden);
// The delegate callbacks between two phases, in the phone's order.
QList<Step> stepsBetween(Phase from, Phase to);

}
