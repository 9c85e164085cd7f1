#pragma once

// Factor by which sizes drawn for a 320-point-wide screen grow on the wider
// phones: only 375 and 414 stretch, every other width keeps 1. The same
// factor serves both directions; fonts do not scale.
double designScale();
