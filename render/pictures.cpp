// Each picture is decoded from its XPM strings by the compiler; at run time it is only copied
// into a Picture once, when first asked for.
#include "render/pictures.h"

#include <array>
#include <cassert>

#include "picturedata.inc"
#include "render/xpm.h"

namespace poko::pictures {
namespace {

// Decodes the built-in pictures into constant arrays at compile time and hands them out as shared,
// read-only Pictures. The accessors wrap the arrays in static objects, built on the first call and
// kept until the program ends, so callers may hold the references. Sprites and meteor pictures are
// numbered from 1, with an empty Picture filling place 0.
template <const auto& Xpm>
struct Decoded {
    static constexpr xpm::Header size = xpm::header(Xpm);
    static constexpr auto pixels = xpm::decode<size.width, size.height>(Xpm);
    static Picture picture() {
        return Picture{size.width, size.height, {pixels.begin(), pixels.end()}};
    }
};

}  // namespace

const Picture& sprite(int box) {
    // The order is the numbering: adults at 1 to 3, eggs at 4 to 6, young at 7 to 9, each blue,
    // red, yellow. A red egg is thus 3 + 2 = 5.
    static const std::array<Picture, 10> sprites{
        Picture{},
        Decoded<kXpm_turtle_blue>::picture(),
        Decoded<kXpm_turtle_red>::picture(),
        Decoded<kXpm_turtle_yellow>::picture(),
        Decoded<kXpm_egg_blue>::picture(),
        Decoded<kXpm_egg_red>::picture(),
        Decoded<kXpm_egg_yellow>::picture(),
        Decoded<kXpm_young_blue>::picture(),
        Decoded<kXpm_young_red>::picture(),
        Decoded<kXpm_young_yellow>::picture(),
    };
    // The caller must keep the range; with NDEBUG defined the assert is gone.
    assert(box >= 1 && box <= 9);
    return sprites[static_cast<std::size_t>(box)];
}

const Picture& meteor(int picture) {
    static const std::array<Picture, 5> meteors{
        Picture{},
        Decoded<kXpm_meteor>::picture(),
        Decoded<kXpm_meteor_landing>::picture(),
        Decoded<kXpm_impact1>::picture(),
        Decoded<kXpm_impact2>::picture(),
    };
    assert(picture >= 1 && picture <= 4);
    return meteors[static_cast<std::size_t>(picture)];
}

const Picture& icon() {
    static const Picture picture = Decoded<kXpm_icon>::picture();
    return picture;
}

const Picture& boardPicture() {
    static const Picture picture = Decoded<kXpm_board_picture>::picture();
    return picture;
}

}  // namespace poko::pictures
