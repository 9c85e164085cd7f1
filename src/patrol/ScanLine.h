#pragma once

#include <QRectF>

// The scanner's moving line: 2 points a tick down the scan box and back up,
// for as long as its timer runs. It follows the phone screen's size
// (Screen, designScale); tops are measured from the top bar's bottom.
namespace ScanLine {

constexpr int kTickMs = 20;

struct State
{
    int num = 0;           // steps taken down from the top
    bool upOrdown = false; // true while moving up
};

// How far the line sweeps: 220 x designScale, 165 on screens 480 points high.
double sweep();
// Where the line is first placed: 80 x designScale (55 on screens 480 high),
// 3 points high.
QRectF firstFrame();
// One tick: moves the line and turns it at either end.
void step(State &state);
// The line's frame for a state, in screen coordinates.
QRectF frame(const State &state);

// Lowest and highest tops the line reaches below the bar.
struct Bounds
{
    double top = 0;
    double bottom = 0;
};
Bounds bounds();

}
