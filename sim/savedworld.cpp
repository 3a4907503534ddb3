// The saved world's bytes: a fixed layout in little-endian order, floats as their bit patterns,
// closed by a CRC-32, so that any machine reads back exactly the world that was written.
#include "sim/savedworld.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <type_traits>

#include "fileio/wholefile.h"
#include "sim/invariants.h"

namespace poko {
namespace {

constexpr std::size_t kGridBytes = kGridW * kGridH;
constexpr std::size_t kHeaderBytes = kSaveMagic.size() + 2;
constexpr std::size_t kBodyBytes = 3 * kGridBytes                   // World, StageTimer, Grass
                                   + kSeries * kHistoryColumns * 2  // History
                                   + 3 * 4 * 4                      // conditions of kinds 1..3
                                   + 2                              // switches
                                   + 4 + 2 + 3 * 2 + 4 + 2 + 4      // day, counts, growth, origin
                                   + 1 + 5                          // placing, strike
                                   + 1 + 2 + 624 * 4;               // random stream
// Format 1 held the columns the trend graph had drawn after the graph origin.
constexpr std::size_t kGraphDrawnBytes = 2;
constexpr std::size_t fileBytes(unsigned format) {
    return kHeaderBytes + kBodyBytes + (format == 1 ? kGraphDrawnBytes : 0) + 4;
}
static_assert(fileBytes(kSaveFormat) == kSaveBytes);
static_assert(fileBytes(1) == kSaveBytesFormat1);

// Largest and smallest History values a census can write: half of a full field, and the food
// of a field between crater grass (90) and the grass ceiling, over the food unit.
constexpr int kMaxHalfCount = kAreaW * kAreaH / 2;
constexpr int kMinFoodColumn = -(kAreaW * kAreaH * (kGrassMin - 90)) / kFoodPerUnit - 1;
constexpr int kMaxFoodColumn = kAreaW * kAreaH * (kGrassMax - kGrassMin) / kFoodPerUnit;
// The food a census can find: grass kGrassMin..kGrassMax everywhere, but 90 in a fresh
// crater's square.
constexpr float kMinFood = -float{kGrassMin - 90} * 10 * 10;
constexpr float kMaxFood = float{kGrassMax - kGrassMin} * kAreaW * kAreaH;

// Table k gives the CRC of a byte followed by k zero bytes: eight bytes are taken at once, each
// through its own table, so that a byte need not wait for the one before it (a kept past
// checksums a world every few days).
using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;
constexpr CrcTables makeCrcTables() {
    CrcTables t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[0][n] = c;
    }
    for (std::size_t k = 1; k < t.size(); ++k) {
        for (std::size_t n = 0; n < 256; ++n)
            t[k][n] = (t[k - 1][n] >> 8) ^ t[0][t[k - 1][n] & 0xFF];
    }
    return t;
}

// A saved world lives in a regular file, read or written: a folder is no file, and a pipe or a
// device could block an open or a read for ever.
std::optional<Fault::Reason> notAWorldFile(const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return Fault::Reason::Folder;
    if (!S_ISREG(st.st_mode)) return Fault::Reason::NotRegularFile;
    return std::nullopt;
}

}  // namespace

std::uint32_t saveChecksum(std::string_view bytes) {
    static constexpr CrcTables kT = makeCrcTables();
    const auto byte = [&](std::size_t i) {
        return std::uint32_t{static_cast<std::uint8_t>(bytes[i])};
    };
    const auto word = [&](std::size_t i) {
        return byte(i) | byte(i + 1) << 8 | byte(i + 2) << 16 | byte(i + 3) << 24;
    };
    std::uint32_t c = 0xFFFFFFFFu;
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        const std::uint32_t lo = c ^ word(i), hi = word(i + 4);
        c = kT[7][lo & 0xFF] ^ kT[6][lo >> 8 & 0xFF] ^ kT[5][lo >> 16 & 0xFF] ^ kT[4][lo >> 24] ^
            kT[3][hi & 0xFF] ^ kT[2][hi >> 8 & 0xFF] ^ kT[1][hi >> 16 & 0xFF] ^ kT[0][hi >> 24];
    }
    for (; i < bytes.size(); ++i) c = kT[0][(c ^ byte(i)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

namespace {

// Writes into a file of a known length, made at once: a kept past writes a world every few
// days, and a byte appended at a time cost as much as the rest of the writing.
class Writer {
  public:
    explicit Writer(std::size_t size) : out_(size, '\0') {}
    void u8(unsigned v) { out_[pos_++] = static_cast<char>(v & 0xFF); }
    void u16(unsigned v) {
        u8(v);
        u8(v >> 8);
    }
    void u32(std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    void i16(int v) { u16(static_cast<std::uint16_t>(v)); }
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void f32(float v) { u32(std::bit_cast<std::uint32_t>(v)); }
    void text(std::string_view t) {
        for (const char c : t) u8(static_cast<unsigned char>(c));
    }
    void grid(const Grid& g) {
        // The grid lies in memory as the file holds it: column by column, margins included.
        static_assert(Grid::kColumnStride == kGridH &&
                      Grid::holds(kGridMinX, kGridMinY, kGridBytes));
        std::memcpy(out_.data() + pos_, g.cells(kGridMinX, kGridMinY), kGridBytes);
        pos_ += kGridBytes;
    }
    // Whole numbers of one type, each little-endian, written through a pointer of their own:
    // a byte stored through the writer's count would make it be read again after every byte.
    template <typename Values>
    void block(const Values& values) {
        char* p = out_.data() + pos_;
        for (const auto v : values) {
            auto u = static_cast<std::make_unsigned_t<std::remove_cvref_t<decltype(v)>>>(v);
            for (std::size_t b = 0; b < sizeof u; ++b, u >>= 8) *p++ = static_cast<char>(u & 0xFF);
        }
        pos_ = static_cast<std::size_t>(p - out_.data());
    }
    // The bytes written so far.
    std::string_view written() const { return std::string_view(out_).substr(0, pos_); }
    std::string take() {
        assert(pos_ == out_.size());
        return std::move(out_);
    }

  private:
    std::string out_;
    std::size_t pos_ = 0;
};

// Reads from bytes whose length has been checked against the layout beforehand.
class Reader {
  public:
    explicit Reader(std::string_view bytes) : in_(bytes) {}
    std::uint8_t u8() { return static_cast<std::uint8_t>(in_[pos_++]); }
    std::uint16_t u16() {
        const unsigned lo = u8();
        return static_cast<std::uint16_t>(lo | unsigned{u8()} << 8);
    }
    std::uint32_t u32() {
        const std::uint32_t lo = u16();
        return lo | std::uint32_t{u16()} << 16;
    }
    std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    float f32() { return std::bit_cast<float>(u32()); }
    void grid(Grid& g) {
        for (int x = kGridMinX; x <= kGridMaxX; ++x)
            for (int y = kGridMinY; y <= kGridMaxY; ++y) g(x, y) = u8();
    }
    void skip(std::size_t n) { pos_ += n; }

  private:
    std::string_view in_;
    std::size_t pos_ = 0;
};

// The first value outside its range.
class RangeCheck {
  public:
    using Subject = Fault::Subject;
    void whole(Subject what, long long v, long long lo, long long hi, int x = 0, int y = 0) {
        if (!fault_ && (v < lo || v > hi)) fault_ = Fault::outOfRange(what, v, lo, hi, x, y);
    }
    void fraction(Subject what, int kind, float v, float lo, float hi) {
        if (!fault_ && !(v >= lo && v <= hi))
            fault_ = Fault::fractionOutOfRange(what, v, lo, hi, kind);
    }
    void rule(bool holds, const Fault& fault) {
        if (!fault_ && !holds) fault_ = fault;
    }
    const std::optional<Fault>& fault() const { return fault_; }

  private:
    std::optional<Fault> fault_;
};

std::optional<Fault> checkRanges(const SavedWorld& saved, unsigned placing, unsigned seeded,
                                 unsigned position, int graphDrawnTo) {
    using S = Fault::Subject;
    const WorldState& w = saved.world;
    RangeCheck check;
    for (int x = kGridMinX; x <= kGridMaxX; ++x) {
        for (int y = kGridMinY; y <= kGridMaxY; ++y) {
            // An egg hatches at the latest when its timer reaches 4, a young at 2.
            check.whole(S::StageTimer, w.StageTimer(x, y), 0, 3, x, y);
        }
    }
    for (int series = 0; series < kSeries; ++series) {
        const bool food = series == 1;
        const int lo = food ? kMinFoodColumn : 0;
        const int hi = food ? kMaxFoodColumn : kMaxHalfCount;
        for (int column = 0; column < kHistoryColumns; ++column) {
            check.whole(S::History, w.History[series][column], lo, hi, series, column);
        }
    }
    for (int kind = 1; kind <= 3; ++kind) {
        check.fraction(S::Aggressiveness, kind, w.prmAt[kind], 0.0f, 1.0f);
        check.fraction(S::Gregariousness, kind, w.prmGr[kind], 0.0f, 1.0f);
        check.fraction(S::Activity, kind, w.prmMv[kind], 0.0f, 1.0f);
        check.fraction(S::EggLaying, kind, w.prmBir[kind], 0.0f, 1.0f);
        check.whole(S::KindCount, w.KindCount[kind], 0, kAreaW * kAreaH, kind);
    }
    check.whole(S::MutationSwitch, w.MutationOn, 0, 1);
    check.whole(S::MeteorSwitch, w.MeteorOn, 0, 1);
    check.whole(S::DayCount, w.DayCount, 0, kLastDay);
    check.whole(S::Population, w.Population, 0, kAreaW * kAreaH);
    check.fraction(S::Food, 0, w.FoodSum, kMinFood, kMaxFood);
    check.whole(S::GrassGrowth, w.GrassGrowth, 0, 8);
    check.whole(S::GraphOrigin, w.GraphOrigin, 0, kLastDay);
    check.rule(w.GraphOrigin % 50 == 0,
               Fault::about(Fault::Reason::NotMultiple, S::GraphOrigin, w.GraphOrigin, 0, 50));
    check.whole(S::HistoryColumn, std::int64_t{w.DayCount} - w.GraphOrigin, 0, kHistoryColumns - 2);
    check.whole(S::GraphDrawn, graphDrawnTo, 0, kHistoryColumns - 1);
    check.whole(S::PlacingFlag, placing, 0, 1);
    check.rule(!placing || w.DayCount == 0,
               Fault::count(Fault::Reason::PlacingAfterStart, w.DayCount));
    check.rule(!placing || saved.strike.Frame == 0, Fault::of(Fault::Reason::PlacingInStrike));
    const Strike& strike = saved.strike;
    if (strike.Frame == 0) {
        check.rule(strike.HitX == 0 && strike.HitY == 0,
                   Fault::of(Fault::Reason::ImpactWithoutStrike));
    } else {
        check.whole(S::MeteorFrame, strike.Frame, 2, 5);
        // As aimed: 23 columns and 13 rows from (2, 2).
        check.whole(S::ImpactColumn, strike.HitX, 2, 24);
        check.whole(S::ImpactRow, strike.HitY, 2, 14);
    }
    check.whole(S::RandomMode, seeded, 0, 1);
    check.whole(S::RandomPosition, position, 0, 624);
    return check.fault();
}

}  // namespace

std::string encodeWorld(const SavedWorld& saved) {
    const WorldState& w = saved.world;
    Writer out(kSaveBytes);
    out.text(kSaveMagic);
    out.u16(kSaveFormat);
    out.grid(w.World);
    out.grid(w.StageTimer);
    out.grid(w.Grass);
    for (const auto& series : w.History) out.block(series);
    for (int kind = 1; kind <= 3; ++kind) {
        out.f32(w.prmAt[kind]);
        out.f32(w.prmGr[kind]);
        out.f32(w.prmMv[kind]);
        out.f32(w.prmBir[kind]);
    }
    out.u8(w.MutationOn);
    out.u8(w.MeteorOn);
    out.i32(w.DayCount);
    out.i16(w.Population);
    for (int kind = 1; kind <= 3; ++kind) out.i16(w.KindCount[kind]);
    out.f32(w.FoodSum);
    out.i16(w.GrassGrowth);
    out.i32(w.GraphOrigin);
    out.u8(saved.placing ? 1 : 0);
    out.u8(saved.strike.Frame);
    out.i16(saved.strike.HitX);
    out.i16(saved.strike.HitY);
    const Rng::StreamState stream = w.rng.saveState();
    out.u8(stream.seeded ? 1 : 0);
    out.u16(stream.position);
    out.block(stream.words);
    out.u32(saveChecksum(out.written()));
    return out.take();
}

Outcome decodeWorld(std::string_view bytes, SavedWorld& out) {
    using R = Fault::Reason;
    const auto size = static_cast<long long>(bytes.size());
    if (bytes.size() > kSaveMaxBytes) return Outcome::fail(Fault::count(R::TooLarge, size));
    if (bytes.empty()) return Outcome::fail(Fault::of(R::Empty));
    if (bytes.substr(0, kSaveMagic.size()) != kSaveMagic.substr(0, bytes.size()))
        return Outcome::fail(Fault::of(R::NotSavedWorld));
    if (bytes.size() < kHeaderBytes)
        return Outcome::fail(Fault::count(R::Truncated, size, kSaveBytes));
    Reader in(bytes);
    in.skip(kSaveMagic.size());
    const unsigned format = in.u16();
    if (format > kSaveFormat)
        return Outcome::fail(Fault::count(R::NewerFormat, format, kSaveFormat));
    if (format == 0) return Outcome::fail(Fault::count(R::UnknownFormat, format));
    const std::size_t whole = fileBytes(format);
    if (bytes.size() < whole) return Outcome::fail(Fault::count(R::Truncated, size, whole));
    if (bytes.size() > whole) {
        return Outcome::fail(
            Fault::count(R::TrailingBytes, static_cast<long long>(bytes.size() - whole)));
    }
    const std::string_view covered = bytes.substr(0, whole - 4);
    Reader tail(bytes.substr(covered.size()));
    if (tail.u32() != saveChecksum(covered)) return Outcome::fail(Fault::of(R::Damaged));

    auto saved = std::make_unique<SavedWorld>();
    WorldState& w = saved->world;
    in.grid(w.World);
    in.grid(w.StageTimer);
    in.grid(w.Grass);
    for (auto& series : w.History)
        for (std::int16_t& v : series) v = in.i16();
    for (int kind = 1; kind <= 3; ++kind) {
        w.prmAt[kind] = in.f32();
        w.prmGr[kind] = in.f32();
        w.prmMv[kind] = in.f32();
        w.prmBir[kind] = in.f32();
    }
    w.MutationOn = in.u8();
    w.MeteorOn = in.u8();
    w.DayCount = in.i32();
    w.Population = in.i16();
    for (int kind = 1; kind <= 3; ++kind) w.KindCount[kind] = in.i16();
    w.FoodSum = in.f32();
    w.GrassGrowth = in.i16();
    w.GraphOrigin = in.i32();
    // How far a graph had drawn is the graph's business: read past and checked, not kept.
    const int graphDrawnTo = format == 1 ? in.i16() : 0;
    const unsigned placing = in.u8();
    saved->placing = placing == 1;
    saved->strike.Frame = in.u8();
    saved->strike.HitX = in.i16();
    saved->strike.HitY = in.i16();
    Rng::StreamState stream;
    const unsigned seeded = in.u8();
    stream.seeded = seeded == 1;
    stream.position = in.u16();
    for (std::uint32_t& word : stream.words) word = in.u32();

    if (auto fault = checkRanges(*saved, placing, seeded, stream.position, graphDrawnTo))
        return Outcome::fail(*fault);
    if (auto fault = checkSavedWorld(*saved); !fault) return fault;
    w.rng.restoreState(stream);
    out = std::move(*saved);
    return {};
}

Outcome writeWorldFile(const std::string& path, const SavedWorld& saved) {
    using Step = fileio::WriteFailure::Step;
    // What is there already, its links followed, is looked at without opening it: what would
    // be written directly (a pipe, a device) is refused at once. A folder is refused below as
    // a file that cannot be made.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && notAWorldFile(st) == Fault::Reason::NotRegularFile)
        return Outcome::fail(Fault::of(Fault::Reason::NotRegularFile));
    const fileio::WriteResult failed = fileio::writeWholeFile(path, encodeWorld(saved));
    if (!failed) return {};
    const Fault::Reason reason = failed->step == Step::Create ? Fault::Reason::CannotCreate
                                 : failed->step == Step::Permissions
                                     ? Fault::Reason::CannotKeepPermissions
                                     : Fault::Reason::CannotWrite;
    return Outcome::fail(Fault::system(reason, failed->error));
}

Outcome readWorldFile(const std::string& path, SavedWorld& out) {
    using R = Fault::Reason;
    // Not blocking: a pipe with no writer would hold the open for ever. What is not a regular
    // file is refused before a byte is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return Outcome::fail(Fault::system(R::CannotOpen, errno));
    struct stat st {};
    Outcome refused;
    if (::fstat(fd, &st) != 0) {
        refused = Outcome::fail(Fault::system(R::CannotRead, errno));
    } else if (const auto reason = notAWorldFile(st)) {
        refused = Outcome::fail(Fault::of(*reason));
    }
    if (!refused) {
        ::close(fd);
        return refused;
    }
    // One byte past the limit tells a file that is too large without reading all of it.
    std::string bytes(kSaveMaxBytes + 1, '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            return Outcome::fail(Fault::system(R::CannotRead, error));
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(got);
    if (bytes.size() > kSaveMaxBytes)
        return Outcome::fail(Fault::count(R::TooLarge, static_cast<long long>(st.st_size)));
    return decodeWorld(bytes, out);
}

}  // namespace poko
