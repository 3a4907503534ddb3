// Writes the page's design from the game's own tables, when the page is built: the palette as
// CSS custom properties (`designexport css`) and the palette with the boards' layouts, in
// pixels, as a script module (`designexport js`). The page holds no copy of either.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "play/boarddesign.h"
#include "sim/palette.h"

namespace poko {
namespace {

// The mask keeps the value to six digits, and the padding keeps leading zeros: 0xFF becomes
// #0000ff. With the # and the closing null that fills the eight characters of the buffer exactly.
std::string hex(Rgb c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(c & 0xFFFFFFu));
    return text;
}

// Every colour the page shows, by the name its style and script use.
std::vector<std::pair<std::string, Rgb>> colours() {
    // Each name goes out twice, as a CSS property after "--" and as a quoted script key. Neither
    // is escaped, so a name must hold no quote, backslash or space.
    std::vector<std::pair<std::string, Rgb>> named{
        {"background", kBackground},
        {"dialog", kDialogBackground},
        {"text", kTextColour},
        {"plot", kPlotBackground},
        {"greyed", kGreyedText},
        {"switch-panel", kSwitchPanel},
        {"start-button", kStartButton},
        {"name-outline", kNameOutline},
        {"name-fill", kNameFill},
        {"page", kPageSurround},
        {"window-edge", kWindowEdge},
        {"title-bar", kTitleBar},
        {"start-face", kStartFace},
        {"menu-edge", kMenuEdge},
        {"menu-rule", kMenuRule},
        {"chosen", kChosen},
        {"tip", kTipBackground},
        {"paper", kPaper},
        {"ink", kInk},
    };
    // Kinds count from 1, so entry 0 of the table is not written.
    for (int k = 1; k <= 3; ++k)
        named.emplace_back("kind-label-" + std::to_string(k),
                           kKindLabelColour[static_cast<std::size_t>(k)]);
    // Series count from 0, and the two names of one series stand side by side: series-0, legend-0,
    // series-1 and so on.
    for (int s = 0; s < kSeries; ++s) {
        named.emplace_back("series-" + std::to_string(s),
                           kSeriesColour[static_cast<std::size_t>(s)]);
        named.emplace_back("legend-" + std::to_string(s),
                           kLegendColour[static_cast<std::size_t>(s)]);
    }
    return named;
}

// Gives a script object in pixels, or the bare word null.
std::string rect(const Twips& t) {
    // Both tests must hold for null: a rectangle that is not present but has a left or top is
    // still written, so its position reaches the page.
    if (!t.present() && t.left == 0 && t.top == 0) return "null";
    return "{ x: " + std::to_string(twipsToPixels(t.left)) +
           ", y: " + std::to_string(twipsToPixels(t.top)) +
           ", w: " + std::to_string(twipsToPixels(t.width)) +
           ", h: " + std::to_string(twipsToPixels(t.height)) + " }";
}

// The text must not be null, since the loop reads its first character at once. An empty text gives
// ''.
std::string quoted(const char* text) {
    std::string out = "'";
    for (const char* c = text; *c; ++c) {
        // A quote or backslash inside the text would otherwise end or change the script's string:
        // it's becomes 'it\'s'.
        if (*c == '\'' || *c == '\\') out += '\\';
        out += *c;
    }
    return out + "'";
}

// Prints one element of the boards array, with its trailing comma, so calls can follow one another
// directly.
void board(const BoardDesign& d) {
    // The strings made here live until the whole printf statement ends, so their c_str() pointers
    // hold while it reads them. Keep them inside the call. %g drops needless zeros: 9.0 prints as
    // 9.
    std::printf("  {\n    caption: %s, cell: %d, panelWidth: %d, rightMargin: %d, font: %g,\n",
                quoted(d.caption).c_str(), d.cell, d.panelWidth, d.matrixRightMargin, d.fontPoints);
    // Only the width is given as the size, and 0 when the picture is not present.
    std::printf("    picture: { x: %d, y: %d, kind: '%s', size: %s },\n",
                twipsToPixels(d.picture.left), twipsToPixels(d.picture.top),
                d.pictureIsIcon ? "icon" : "board",
                d.picture.present() ? std::to_string(twipsToPixels(d.picture.width)).c_str() : "0");
    // The values are matched to the names by position alone, so both lists must change together.
    std::printf(
        "    labels: {\n      lblTurtles: %s, lblTotal: %s, total: %s, unitTotal: %s,\n"
        "      lblDay: %s, day: %s, unitDay: %s,\n    },\n",
        rect(d.turtlesLabel).c_str(), rect(d.totalLabel).c_str(), rect(d.totalCount).c_str(),
        rect(d.totalUnit).c_str(), rect(d.dayLabel).c_str(), rect(d.dayCount).c_str(),
        rect(d.dayUnit).c_str());
    std::printf("    dayText: %s,\n", quoted(d.dayText).c_str());
    // The first two frames go to the kinds and the third to the day, which stays a list though it
    // has one entry.
    std::printf("    frames: { kindsFrame: [%s, %s], dayFrame: [%s] }, dayFrameRounded: %s,\n",
                rect(d.frames[0]).c_str(), rect(d.frames[1]).c_str(), rect(d.frames[2]).c_str(),
                d.dayFrameRounded ? "true" : "false");
    std::printf("    kinds: [\n");
    // The label is tested with present() alone, which is stricter than rect(): one with a position
    // but not present becomes null here. The message below is treated the same way.
    for (const BoardDesign::Kind& k : d.kinds)
        std::printf("      { label: %s, box: %s, count: %s, unit: %s },\n",
                    k.label.present() ? rect(k.label).c_str() : "null", rect(k.box).c_str(),
                    rect(k.count).c_str(), rect(k.unit).c_str());
    std::printf("    ],\n    run: %s, runFont: %g,\n    message: %s,\n  },\n",
                rect(d.runButton).c_str(), d.runButtonPoints,
                d.message.present() ? rect(d.message).c_str() : "null");
}

// Returns the exit status: 0 once the output is printed, 2 for any other word, with the complaint
// on stderr so that stdout stays empty.
int run(const std::string& what) {
    if (what == "css") {
        std::printf("/* Generated from the game's palette (sim/palette.h). */\n:root {\n");
        for (const auto& [name, c] : colours())
            std::printf("  --%s: %s;\n", name.c_str(), hex(c).c_str());
        std::printf("}\n");
        return 0;
    }
    if (what == "js") {
        std::printf(
            "// Generated from the game's palette (sim/palette.h) and the boards' design\n"
            "// (play/boarddesign.cpp): positions in pixels.\n");
        std::printf("export const colours = {\n");
        // The keys are quoted because names such as kind-label-1 hold hyphens, which a bare script
        // key cannot.
        for (const auto& [name, c] : colours())
            std::printf("  '%s': '%s',\n", name.c_str(), hex(c).c_str());
        std::printf("};\nexport const boards = [\n");
        // The order fixes the indexes in the module: boards[0] is Standard and boards[1] is Mini.
        board(boardDesign(BoardSize::Standard));
        board(boardDesign(BoardSize::Mini));
        std::printf("];\n");
        return 0;
    }
    std::fprintf(stderr, "designexport: say css or js\n");
    return 2;
}

}  // namespace
}  // namespace poko

// With no argument, or more than one, the empty string matches neither word and run() reports it.
int main(int argc, char** argv) {
    return poko::run(argc == 2 ? argv[1] : "");
}
