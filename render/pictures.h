// The game's pictures as plain pixels, made while the program is compiled.
#pragma once

#include "render/picture.h"

namespace poko::pictures {

// Turtles by sprite box 1..9: the adults, eggs and young of kinds 1..3. Each is 32 x 32 and
// drawn from its top-left corner.
const Picture& sprite(int box);
// The strike by picture 1..4: the meteor, its landing, the first and the second impact.
const Picture& meteor(int picture);
const Picture& icon();
// The start screen's picture.
const Picture& boardPicture();

}  // namespace poko::pictures
