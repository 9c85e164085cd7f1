#pragma once

#include <string>

namespace fake {

// A PNG of width x height whose pixels are all black: a few hundred KB on
// the wire for an 8000 x 8000 picture that would take 256 MB to decode.
// `rows` limits how many rows of pixel data it carries (0: all of them); a
// cut picture is refused by a decoder only after it has allocated.
std::string pictureBomb(int width, int height, int rows = 0);

}
