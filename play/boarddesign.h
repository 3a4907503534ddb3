// The design of the two boards' panels: where each control lies, in twips (15 to a pixel), and
// the board's sizes. Plain data: the desktop's windows are built from it and the web page's
// layout is generated from it.
#pragma once

#include <array>
#include <cmath>

#include "play/rules.h"

namespace poko {

// A rectangle in twips; a zero width means the board has no such control.
struct Twips {
    int left = 0, top = 0, width = 0, height = 0;
    bool present() const { return width > 0; }
};

// What a board's total counter reads until the board shows its first census: a full-width
// zero, where the kinds' and the day's counters read "0".
inline constexpr char kFreshTotal[] = "０";

// Twips to pixels, to the nearest.
inline int twipsToPixels(int twips) {
    return static_cast<int>(std::lround(twips / 15.0));
}

struct BoardDesign {
    // The window's caption, a text of the poko::BoardLayout context.
    const char* caption;
    int cell;               // pixels per cell
    int panelWidth;         // pixels of the client's width beside the field
    int matrixRightMargin;  // pixels between the field and the right edge
    double fontPoints;
    // The picture in the top-left corner: the board picture at its own size on the standard
    // board, the icon shrunk into the rectangle on the mini one.
    Twips picture;
    bool pictureIsIcon;
    Twips turtlesLabel;  // "カメの数"
    Twips totalLabel, totalCount, totalUnit;
    // The outlines under the controls: round the kinds (twice) and round the day count.
    std::array<Twips, 3> frames;
    bool dayFrameRounded;
    struct Kind {
        Twips label;  // the kind's name, to choose it by
        Twips box;    // its sprite, to choose it by
        Twips count, unit;
    };
    std::array<Kind, 3> kinds;
    // The egg and young sprite boxes of each kind, kept hidden (the standard board's only).
    std::array<Twips, 3> eggBoxes, youngBoxes;
    Twips runButton;
    double runButtonPoints;
    Twips message;
    Twips dayLabel;
    const char* dayText;  // of the poko::BoardLayout context
    Twips dayCount, dayUnit;
    Twips meteorOverlay;  // inside the field
};

const BoardDesign& boardDesign(BoardSize size);

}  // namespace poko
