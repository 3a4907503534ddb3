// The standard board's design tables and the mini board's, as the original windows placed their
// controls.
#include "play/boarddesign.h"

namespace poko {
namespace {

// Marks a text for the translations without translating it here (the translation tools read
// Qt's macro in this file too).
#define QT_TRANSLATE_NOOP(context, text) text

// clang-format off
const BoardDesign kStandard{
    .caption = QT_TRANSLATE_NOOP("poko::BoardLayout", "ぽこぽこどん太"),
    .cell = 17,
    .panelWidth = 200,
    .matrixRightMargin = 15,
    .fontPoints = 12,
    .picture = {144, 108, 0, 0},
    .pictureIsIcon = false,
    .turtlesLabel = {204, 1632, 1092, 252},
    .totalLabel = {288, 1860, 492, 252},
    .totalCount = {828, 1848, 600, 252},
    .totalUnit = {1500, 1860, 252, 252},
    .frames = {{{36, 2124, 2064, 1308}, {72, 2160, 1992, 1236}, {24, 5040, 2088, 372}}},
    .dayFrameRounded = true,
    // Label, sprite box, count, unit.
    .kinds = {{
        {{108, 2268, 756, 252}, {876, 2268, 345, 330}, {1236, 2268, 492, 252}, {1776, 2268, 252, 252}},
        {{108, 2628, 756, 288}, {888, 2628, 330, 330}, {1236, 2628, 492, 240}, {1776, 2628, 252, 252}},
        {{108, 2988, 756, 288}, {888, 2988, 330, 330}, {1236, 2988, 492, 252}, {1776, 2988, 252, 252}},
    }},
    .eggBoxes = {{{564, 4176, 285, 285}, {564, 4488, 285, 285}, {564, 4800, 285, 285}}},
    .youngBoxes = {{{876, 4176, 285, 285}, {876, 4488, 285, 285}, {876, 4812, 285, 285}}},
    .runButton = {360, 3492, 1428, 480},
    .runButtonPoints = 9.6,
    .message = {108, 4008, 1848, 960},
    .dayLabel = {108, 5136, 756, 228},
    .dayText = QT_TRANSLATE_NOOP("poko::BoardLayout", "経過日数"),
    .dayCount = {864, 5100, 828, 300},
    .dayUnit = {1728, 5136, 336, 228},
    .meteorOverlay = {810, 1170, 915, 915},
};

const BoardDesign kMini{
    .caption = QT_TRANSLATE_NOOP("poko::BoardLayout", "ぽこぽこどん太  mini"),
    .cell = 5,
    .panelWidth = 120,
    .matrixRightMargin = 5,
    .fontPoints = 9.6,
    .picture = {72, 0, 384, 384},
    .pictureIsIcon = true,
    .turtlesLabel = {},
    .totalLabel = {576, 36, 420, 168},
    .totalCount = {540, 204, 516, 216},
    .totalUnit = {1080, 240, 216, 252},
    .frames = {{{72, 432, 1164, 912}, {108, 468, 1092, 840}, {60, 1692, 1212, 228}}},
    .dayFrameRounded = false,
    // No labels: the sprite boxes alone choose a kind. The counters' left edges clear of the
    // pictures, where numbers of five digits reach.
    .kinds = {{
        {{}, {180, 468, 285, 285}, {480, 528, 432, 216}, {948, 528, 288, 216}},
        {{}, {180, 732, 285, 285}, {480, 768, 432, 216}, {948, 792, 276, 216}},
        {{}, {180, 1008, 285, 285}, {480, 1032, 432, 216}, {936, 1044, 252, 216}},
    }},
    .eggBoxes = {},
    .youngBoxes = {},
    .runButton = {156, 1368, 1065, 285},
    .runButtonPoints = 9,
    .message = {},
    .dayLabel = {120, 1728, 348, 192},
    .dayText = QT_TRANSLATE_NOOP("poko::BoardLayout", "経過"),
    // Its left edge clear of the caption's box, where a number of five digits reaches.
    .dayCount = {480, 1692, 576, 216},
    .dayUnit = {1056, 1728, 240, 192},
    .meteorOverlay = {225, 270, 915, 915},
};

// clang-format on

#undef QT_TRANSLATE_NOOP

}  // namespace

const BoardDesign& boardDesign(BoardSize size) {
    return size == BoardSize::Mini ? kMini : kStandard;
}

}  // namespace poko
