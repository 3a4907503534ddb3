// The pictures compiled into the program: sprites, icon, board picture, meteor images.
#pragma once

#include <QImage>
#include <QString>
#include <array>

namespace poko {

struct Assets {
    // Sprites by box number 1..9: adults, eggs and young of kinds 1..3 (index 0 unused).
    std::array<QImage, 10> sprites;
    QImage icon;
    QImage boardPicture;
    // Meteor images by box number 1..4: meteor, landing, first and second impact.
    std::array<QImage, 5> meteor;

    // Loads every picture; on failure returns a message naming what is missing.
    QString load();
    static const Assets& get();  // loaded once; valid only after a successful load()
    static QString loadShared();
};

}  // namespace poko
