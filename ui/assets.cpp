// The windows show the same pixels as the field's drawing: the pictures compiled into the
// program, copied into images once.
#include "ui/assets.h"

#include "render/pictures.h"

namespace poko {
namespace {

QImage imageOf(const Picture& picture) {
    return QImage(reinterpret_cast<const uchar*>(picture.pixels.data()), picture.width,
                  picture.height, picture.width * 4, QImage::Format_ARGB32)
        .copy();
}

Assets make() {
    Assets a;
    for (int i = 1; i <= 9; ++i)
        a.sprites[static_cast<std::size_t>(i)] = imageOf(pictures::sprite(i));
    for (int i = 1; i <= 4; ++i)
        a.meteor[static_cast<std::size_t>(i)] = imageOf(pictures::meteor(i));
    a.icon = imageOf(pictures::icon());
    a.boardPicture = imageOf(pictures::boardPicture());
    return a;
}

}  // namespace

const Assets& Assets::get() {
    static const Assets shared = make();
    return shared;
}

}  // namespace poko
