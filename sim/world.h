// The world of the turtles: the one state record, the cell byte and the rules that change them.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>

#include "sim/rng.h"

namespace poko {

class Host;

// The simulated area is 35 x 25 cells; the grids reach five cells further on every side so
// that surveys, margin placements and clearing never leave them.
inline constexpr int kAreaW = 35;
inline constexpr int kAreaH = 25;
inline constexpr int kGridMinX = -5;
inline constexpr int kGridMaxX = 40;
inline constexpr int kGridMinY = -5;
inline constexpr int kGridMaxY = 30;
inline constexpr int kGridW = kGridMaxX - kGridMinX + 1;  // 46
inline constexpr int kGridH = kGridMaxY - kGridMinY + 1;  // 36

inline constexpr int kSeries = 5;

// A step holds every cell's grass in kGrassMin..kGrassMax; the food of the field is the grass
// above kGrassMin, and the History records it in units of kFoodPerUnit.
inline constexpr int kGrassMin = 100;
inline constexpr int kGrassMax = 235;
inline constexpr int kFoodPerUnit = 450;
inline constexpr int kHistoryColumns = 401;
inline constexpr int kLastDay = 99999;

constexpr bool inGrid(int x, int y) {
    return x >= kGridMinX && x <= kGridMaxX && y >= kGridMinY && y <= kGridMaxY;
}
constexpr bool inArea(int x, int y) {
    return x >= 0 && x < kAreaW && y >= 0 && y < kAreaH;
}

// ---- The cell byte ----
namespace cell {
inline constexpr std::uint8_t kOccupied = 0x01;
inline constexpr std::uint8_t kDone = 0x10;
inline constexpr std::uint8_t kEgg = 0x20;
inline constexpr std::uint8_t kYoung = 0x40;
inline constexpr std::uint8_t kAdult = 0x60;
inline constexpr std::uint8_t kStep = 0x20;  // adding it advances the stage

constexpr std::uint8_t kindBit(int kind) {
    return static_cast<std::uint8_t>(1u << kind);
}
constexpr std::uint8_t adult(int kind) {
    return kAdult | kindBit(kind) | kOccupied;
}
constexpr std::uint8_t egg(int kind) {
    return kEgg | kindBit(kind) | kOccupied;
}
constexpr std::uint8_t young(int kind) {
    return kYoung | kindBit(kind) | kOccupied;
}

inline constexpr std::uint8_t kKindBits = 0x0E;
inline constexpr std::uint8_t kStageBits = 0x60;

// Stage, kind and the occupied bit: what a turtle is, whether or not it has acted.
constexpr std::uint8_t kindStage(std::uint8_t b) {
    return b & (kStageBits | kKindBits | kOccupied);
}
// A turtle that has neither acted nor aged in this step: the done bit and bit 7 clear.
constexpr std::uint8_t freshStage(std::uint8_t b) {
    return b & (0x80 | kDone | kStageBits | kOccupied);
}
constexpr bool isFreshAdult(std::uint8_t b) {
    return freshStage(b) == (kAdult | kOccupied);
}
constexpr bool isFreshEgg(std::uint8_t b) {
    return freshStage(b) == (kEgg | kOccupied);
}
constexpr bool isFreshYoung(std::uint8_t b) {
    return freshStage(b) == (kYoung | kOccupied);
}
constexpr bool isNonEgg(std::uint8_t b) {
    return (b & (kYoung | kOccupied)) == (kYoung | kOccupied);
}
constexpr bool isAdult(std::uint8_t b) {
    return (b & (kAdult | kOccupied)) == (kAdult | kOccupied);
}
constexpr bool sameKindStage(std::uint8_t b, std::uint8_t c) {
    return kindStage(b) == kindStage(c);
}
// The same turtle turned into an egg of its kind; the done bit stays as it was.
constexpr std::uint8_t asEgg(std::uint8_t b) {
    return static_cast<std::uint8_t>((b & (kDone | kKindBits | kOccupied)) | kEgg);
}
// An egg of `kind` in place of the turtle `b`, keeping its done bit.
constexpr std::uint8_t asEggOf(std::uint8_t b, int kind) {
    return static_cast<std::uint8_t>((b & kDone) | egg(kind));
}
// Kind 1..3 from the low nibble (3, 5, 9); 0 for anything else.
constexpr int kindOf(std::uint8_t b) {
    switch (b & 0x0F) {
        case 3:
            return 1;
        case 5:
            return 2;
        case 9:
            return 3;
        default:
            return 0;
    }
}
}  // namespace cell

// ---- Directions: 1 down, 2 down-right, 3 right, 4 up-right, 5 up, 6 up-left, 7 left,
// 8 down-left; 0 none. ----
inline constexpr std::array<int, 9> kDirX{0, 0, 1, 1, 1, 0, -1, -1, -1};
inline constexpr std::array<int, 9> kDirY{0, 1, 1, 0, -1, -1, -1, 0, 1};

// One byte per cell of the grid, addressed by (x, y) with x in -5..40 and y in -5..30.
// Stored column by column, the order in which the step and the census scan.
class Grid {
  public:
    std::uint8_t& operator()(int x, int y) {
        assert(inGrid(x, y));
        return bytes_[index(x, y)];
    }
    std::uint8_t operator()(int x, int y) const {
        assert(inGrid(x, y));
        return bytes_[index(x, y)];
    }
    // The cell's byte in memory: the cells below it in its column follow it, and the cell to
    // its right lies kColumnStride bytes on. For loads of several cells at once.
    static constexpr int kColumnStride = kGridH;
    const std::uint8_t* cells(int x, int y) const {
        assert(inGrid(x, y));
        return bytes_.data() + index(x, y);
    }
    std::uint8_t* cells(int x, int y) {
        assert(inGrid(x, y));
        return bytes_.data() + index(x, y);
    }

    // Whether `count` bytes from the cell (x, y) on lie inside the grid. A wide load of a column
    // may run on past its last row into the next column's top margin, and the last column's
    // into the right margin; it never leaves the grid.
    static constexpr bool holds(int x, int y, int count) {
        return inGrid(x, y) && index(x, y) + count <= kGridW * kGridH;
    }

  private:
    static constexpr int index(int x, int y) { return (x - kGridMinX) * kGridH + (y - kGridMinY); }
    std::array<std::uint8_t, kGridW * kGridH> bytes_{};
};

// The world itself: everything that decides its future, and nothing of the windows that show
// it. A saved game is exactly this record; the rules take it and nothing else.
struct WorldState {
    Grid World;
    Grid StageTimer;  // steps an egg or young has spent in its stage; belongs to the cell
    Grid Grass;
    std::array<std::array<std::int16_t, kHistoryColumns>, kSeries> History{};  // [series][column]

    // Species conditions, indexed by kind 1..3; index 0 stays 0.
    std::array<float, 4> prmAt{};   // aggressiveness
    std::array<float, 4> prmGr{};   // gregariousness
    std::array<float, 4> prmMv{};   // activity
    std::array<float, 4> prmBir{};  // egg-laying rate

    std::uint8_t MutationOn = 0;
    std::uint8_t MeteorOn = 0;

    std::int32_t DayCount = 0;
    std::int16_t Population = 0;
    std::array<std::int16_t, 4> KindCount{};
    float FoodSum = 0;
    std::int16_t GrassGrowth = 0;
    std::int32_t GraphOrigin = 0;  // 32 bits: a 16-bit origin would overflow near day 33,000

    Rng rng;
};

// One adult's turn: what its survey found and what its decision carries besides the heading.
// It lives for the turn alone; the step keeps it in registers.
struct AdultTurn {
    int kind = 0;   // 1..3
    int near = 0;   // turtles in the 5 x 5 square, itself included
    int same = 0;   // of them, those of its own kind and stage
    int sumDx = 0;  // the sums of their offsets, -kSumMax..kSumMax
    int sumDy = 0;
    int blocked = 0;  // the neighbour in the way, 0 when none
    bool lay = false;
    bool die = false;
};

// Per-strike fields of a meteor: the frame counter and the top-left cell of the impact square.
struct Strike {
    std::uint8_t Frame = 0;
    std::int16_t HitX = 0;
    std::int16_t HitY = 0;
};

// ---- Conditions and reset ----
// The default conditions in percent, [kind][aggressiveness, gregariousness, activity,
// egg-laying rate]; row 0 stays 0. Every one of them gives back exactly its float literal
// (60 gives 0.6f), so the world's defaults are these.
inline constexpr std::array<std::array<int, 4>, 4> kDefaultConditions{
    {{0, 0, 0, 0}, {60, 50, 100, 70}, {100, 30, 50, 30}, {50, 100, 40, 60}}};
void condDefault(WorldState& s);
// A condition as the condition window and the tool give it: a whole percentage 0..100.
float conditionFromPercent(int percent);
void setConditions(WorldState& s, int kind, int at, int gr, int mv, int bir);
void mtrReset(WorldState& s);

// Int(v) of a value known to be at least 0: truncation is the floor there, without the
// library call or the rounding-mode dance.
inline int wholePart(float v) {
    assert(v >= 0.0f);
    return static_cast<int>(v);
}

// ---- The day ----
void mtrStep(WorldState& s, Host& host);
// The 5 x 5 survey's sums of dx and dy lie in -kSumMax..kSumMax.
inline constexpr int kSumMax = 15;
// Counts the neighbours of the adult at (x, y) into turn (its kind, near, same and the sums);
// returns the heading they give.
int mtrSurvey(const WorldState& s, int x, int y, AdultTurn& turn);
int mtrHeading(int sumDx, int sumDy);
// The decision of the adult surveyed into turn; returns the heading it moves to, 0 to stay.
int mtrDecide(WorldState& s, int x, int y, int heading, AdultTurn& turn);
// The whole turn of the fresh adult at (x, y) within a step: its done bit, the survey, the
// decision and what comes of it. Returns its kind, whose bite is the last actor's from then on,
// or -1 when it stood on the deadly outer ring and so never looked around.
int mtrAct(WorldState& s, int x, int y);
// The most draws a turn makes: nine for the decision, two for the egg left behind. A turn with
// this many numbers ready in the stream's block takes them from there without a check each.
inline constexpr std::uint32_t kTurnDraws = 11;
void mtrCensus(WorldState& s, Host& host);
// What the census records in a History column: turtles / 2, food / 450 and each kind / 2.
std::array<int, kSeries> historyValues(const WorldState& s);
// Clears the per-step done bit of every cell of the area (part of every redraw).
void clearDoneBits(WorldState& s);

// ---- Placement: an adult of kind 1..3 written at (x, y), then a census. ----
void mtrPlace(WorldState& s, Host& host, int x, int y, int kind);

// ---- Meteor strike, world side ----
// Picks the impact square (draws HitX, then HitY) and sets the frame counter to 2.
void meteoAim(WorldState& s, Strike& strike);
// Blasts the crater round the impact square and stops the grass growth.
void meteoCrater(WorldState& s, const Strike& strike);

}  // namespace poko
