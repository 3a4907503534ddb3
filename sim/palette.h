// The game's colours, each named once: the windows, the trend graph and pokosim's chart take
// them from here. Plain 24-bit RGB values, so that no window system is needed to name them.
#pragma once

#include <array>
#include <cstdint>

#include "sim/world.h"

namespace poko {

using Rgb = std::uint32_t;  // 0xRRGGBB
constexpr Rgb rgb(int r, int g, int b) {
    return static_cast<Rgb>((r & 0xFF) << 16 | (g & 0xFF) << 8 | (b & 0xFF));
}

// The background of the boards, the trend graph, the help window and pokosim's chart.
inline constexpr Rgb kBackground = rgb(255, 255, 192);
// The background of the condition and speed windows.
inline constexpr Rgb kDialogBackground = rgb(192, 255, 192);
// The text of the boards and the axes of pokosim's chart.
inline constexpr Rgb kTextColour = rgb(64, 64, 64);

// Each kind's colour (index 0 unused): its trend line, its legend and its condition panel.
inline constexpr std::array<Rgb, 4> kKindColour{0, rgb(0, 255, 255), rgb(255, 128, 128),
                                                rgb(255, 255, 128)};
// The kind labels of the standard board: the kind colours, but for a paler blue.
inline constexpr std::array<Rgb, 4> kKindLabelColour{0, rgb(128, 255, 255), kKindColour[2],
                                                     kKindColour[3]};
// The placement cursor's colour by kind, XORed over the field (index 0 unused).
inline constexpr std::array<Rgb, 4> kCursorColor{0, rgb(255, 0, 17), rgb(0, 255, 255),
                                                 rgb(0, 0, 255)};
// The dot of each kind on the mini board (index 0 unused).
inline constexpr std::array<Rgb, 4> kMiniColor{0, rgb(68, 17, 255), rgb(255, 17, 17),
                                               rgb(255, 255, 17)};

// The colour of a cell of the field by its grass: the richer, the more yellow-green.
constexpr Rgb grassColour(int grass) {
    return rgb(150, grass, 0);
}

// The game's name on the start picture: its outline and its letters.
inline constexpr Rgb kNameOutline = rgb(40, 60, 140);
inline constexpr Rgb kNameFill = rgb(255, 250, 220);

// The History series wherever a trend is drawn: total, food, blue, red, yellow.
inline constexpr std::array<Rgb, kSeries> kSeriesColour{
    rgb(255, 192, 128), rgb(128, 224, 128), kKindColour[1], kKindColour[2], kKindColour[3]};
// A future the run dropped, drawn faint beside its own: each series' colour at a third of its
// strength on the plot's black.
constexpr Rgb faintOf(Rgb c) {
    return rgb(static_cast<int>((c >> 16 & 0xFF) / 3), static_cast<int>((c >> 8 & 0xFF) / 3),
               static_cast<int>((c & 0xFF) / 3));
}
// The colours of their legend labels: those of the lines, but for food's darker one.
inline constexpr std::array<Rgb, kSeries> kLegendColour{
    kSeriesColour[0], rgb(0, 192, 0), kSeriesColour[2], kSeriesColour[3], kSeriesColour[4]};
// The trend graph's plot and its greyed axis labels.
inline constexpr Rgb kPlotBackground = rgb(0, 0, 0);
inline constexpr Rgb kGreyedText = rgb(160, 160, 160);
// The panel of the condition window's two switches.
inline constexpr Rgb kSwitchPanel = rgb(0, 192, 192);
// The start screen's Start button.
inline constexpr Rgb kStartButton = rgb(255, 192, 128);

// The frame of the web page's windows, drawn as a desktop draws its own: the page round them,
// their edges and title bars, the start screen's face, the menus' edge and rules, the chosen
// item, a tip's background, and white paper and black ink for the rest (a shadow too).
inline constexpr Rgb kPageSurround = rgb(232, 232, 232);
inline constexpr Rgb kWindowEdge = rgb(128, 128, 128);
inline constexpr Rgb kTitleBar = rgb(216, 216, 216);
inline constexpr Rgb kStartFace = rgb(240, 240, 240);
inline constexpr Rgb kMenuEdge = rgb(216, 216, 160);
inline constexpr Rgb kMenuRule = rgb(192, 192, 192);
inline constexpr Rgb kChosen = rgb(48, 96, 192);
inline constexpr Rgb kTipBackground = rgb(255, 255, 224);
inline constexpr Rgb kPaper = rgb(255, 255, 255);
inline constexpr Rgb kInk = rgb(0, 0, 0);

}  // namespace poko
