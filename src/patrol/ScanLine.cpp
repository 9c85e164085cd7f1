#include "patrol/ScanLine.h"

#include "ui/DesignScale.h"
#include "viewkit/DisplaySize.h"

#include <cmath>

namespace {
constexpr double kBarBottom = 64;

bool isShortScreen()
{
    return DisplaySize::height() == 480;
}
}

namespace ScanLine {

double sweep()
{
    return isShortScreen() ? 165 : 220 * designScale();
}

QRectF firstFrame()
{
    const double s = designScale();
    return QRectF(50 * s, kBarBottom + (isShortScreen() ? 55 : 80) * s, 220 * s, 3);
}

void step(State &state)
{
    state.num += state.upOrdown ? -1 : 1;
    if (!state.upOrdown && 2.0 * state.num >= sweep())
        state.upOrdown = true;
    else if (state.upOrdown && state.num <= 0)
        state.upOrdown = false;
}

QRectF frame(const State &state)
{
    const double s = designScale();
    return QRectF(50 * s, kBarBottom + 80 * s + 2.0 * state.num, 220 * s, 1);
}

Bounds bounds()
{
    // The line turns at the first step that reaches the sweep.
    const double s = designScale();
    // With sweep 165, the line turns at num 83, so the bottom is 80s + 166.
    return Bounds{80 * s, 80 * s + 2 * std::ceil(sweep() / 2)};
}

}
