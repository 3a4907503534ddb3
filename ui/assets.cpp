// Pictures come from the program's resources; a missing one is reported, never drawn as junk.
#include "ui/assets.h"

namespace poko {
namespace {
Assets shared;
bool sharedLoaded = false;

QString loadInto(QImage& image, const char* name, QStringList& missing) {
    const QString path = QStringLiteral(":/assets/%1.xpm").arg(QLatin1String(name));
    if (!image.load(path)) missing << path;
    return path;
}
}  // namespace

QString Assets::load() {
    static const char* const spriteNames[10] = {
        nullptr,   "turtle_blue", "turtle_red", "turtle_yellow", "egg_blue",
        "egg_red", "egg_yellow",  "young_blue", "young_red",     "young_yellow"};
    static const char* const meteorNames[5] = {nullptr, "meteor", "meteor_landing", "impact1",
                                               "impact2"};
    QStringList missing;
    for (int i = 1; i <= 9; ++i) {
        loadInto(sprites[i], spriteNames[i], missing);
        sprites[i] = sprites[i].convertToFormat(QImage::Format_ARGB32);
    }
    for (int i = 1; i <= 4; ++i) loadInto(meteor[i], meteorNames[i], missing);
    loadInto(icon, "icon", missing);
    loadInto(boardPicture, "board_picture", missing);
    if (!missing.isEmpty())
        return QStringLiteral("Cannot load the pictures: ") + missing.join(", ");
    return {};
}

QString Assets::loadShared() {
    if (sharedLoaded) return {};
    QString error = shared.load();
    sharedLoaded = error.isEmpty();
    return error;
}

const Assets& Assets::get() {
    return shared;
}

}  // namespace poko
