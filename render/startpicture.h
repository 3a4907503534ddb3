// The start screen's picture: sky, sun, clouds and grass with the three turtles and their eggs.
// The game's name over it is text, which each face writes in its own language and fonts.
#pragma once

#include "render/canvas.h"
#include "sim/palette.h"

namespace poko::startpicture {

inline constexpr int kWidth = 357;
inline constexpr int kHeight = 234;
// The name: centred across the picture on this baseline, kept this far from the edges, in a
// bold type kNamePixels high at most, its outline kNameOutline pixels wide.
inline constexpr int kNameBaseline = 78;
inline constexpr int kNameMargin = 24;
inline constexpr int kNamePixels = 46;
inline constexpr int kNameOutline = 6;

// Sizes the canvas to the picture and draws it.
void draw(Canvas& canvas);

}  // namespace poko::startpicture
