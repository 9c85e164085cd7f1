#pragma once

#include <string>

// The sample service's map: streets, blocks, green and water around the
// sample estate, drawn by us, cut into 256-pixel XYZ tiles.
namespace sampletiles {

// The estate's centre, where the sample staff stand.
inline constexpr double kCenterLat = 31.2231;
inline constexpr double kCenterLng = 121.445;
// The drawn square's half side, metres, and the zoom levels drawn.
inline constexpr double kHalfSideMetres = 1500;
inline constexpr int kMinZoom = 12;
inline constexpr int kMaxZoom = 19;

// PNG bytes of a tile; empty for a tile outside the drawn square or levels.
std::string pngTile(int z, int x, int y);

}
