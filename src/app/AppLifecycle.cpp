/*
 * Maps Qt's application state to a phone phase and lists the delegate callbacks that lead from one
 * phase to another, so a caller can read the new phase and replay the steps in order.
 */
#include "app/AppLifecycle.h"

namespace AppLifecycle {

Phase phaseFor(Qt::ApplicationState state, bool windowHidden)
{
    switch (state) {
    case Qt::ApplicationActive:
        return Phase::Active;
    case Qt::ApplicationInactive:
        // An inactive app whose window is hidden counts as in the background, not merely inactive.
        return windowHidden ? Phase::Background : Phase::Inactive;
    case Qt::ApplicationHidden:
    case Qt::ApplicationSuspended:
        break;
    }
    return Phase::Background;
}

QList<Step> stepsBetween(Phase from, Phase to)
{
    if (from == to)
        return {};
    switch (to) {
    case Phase::Active:
        // From the background the app passes through the foreground first: Background to Active
        // gives WillEnterForeground, then DidBecomeActive.
        if (from == Phase::Background)
            return {Step::WillEnterForeground, Step::DidBecomeActive};
        return {Step::DidBecomeActive};
    case Phase::Inactive:
        if (from == Phase::Active)
            return {Step::WillResignActive};
        if (from == Phase::Background)
            return {Step::WillEnterForeground};
        return {};
    case Phase::Background:
        if (from == Phase::Active)
            return {Step::WillResignActive, Step::DidEnterBackground};
        if (from == Phase::Inactive)
            return {Step::DidEnterBackground};
        return {};
    // Launching is never a target, so asking for it gives no steps, as does any pair not listed.
    case Phase::Launching:
        break;
    }
    return {};
}

}
