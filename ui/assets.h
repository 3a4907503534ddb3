// The game's pictures as Qt images, for the windows: sprites, icon, board picture, meteor.
#pragma once

#include <QImage>
#include <array>

namespace poko {

struct Assets {
    // Sprites by box number 1..9: adults, eggs and young of kinds 1..3 (index 0 unused).
    std::array<QImage, 10> sprites;
    QImage icon;
    QImage boardPicture;
    // Meteor images by box number 1..4: meteor, landing, first and second impact.
    std::array<QImage, 5> meteor;

    // The pictures compiled into the program, made into images when first asked for.
    static const Assets& get();
};

}  // namespace poko
