// Reading a cell byte, its stage timer and its grass into what the inspector shows.
#include "play/cellinfo.h"

namespace poko {

std::optional<CellInfo> inspectCell(const WorldState& world, int x, int y) {
    if (!inArea(x, y)) return std::nullopt;
    CellInfo info;
    info.x = x;
    info.y = y;
    info.grass = world.Grass(x, y);
    const std::uint8_t b = world.World(x, y);
    const int kind = cell::kindOf(b);
    if (kind == 0) return info;
    switch (b & cell::kStageBits) {
        case cell::kEgg:
            info.stage = Stage::Egg;
            break;
        case cell::kYoung:
            info.stage = Stage::Young;
            break;
        case cell::kAdult:
            info.stage = Stage::Adult;
            break;
        default:
            return info;  // a kind without a stage is no turtle the rules make
    }
    info.kind = kind;
    if (info.stage != Stage::Adult) info.daysInStage = world.StageTimer(x, y);
    return info;
}

}  // namespace poko
