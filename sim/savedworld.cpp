// The saved world's bytes: a fixed layout in little-endian order, floats as their bit patterns,
// closed by a CRC-32, so that any machine reads back exactly the world that was written.
#include "sim/savedworld.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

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

constexpr std::array<std::uint32_t, 256> makeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

}  // namespace

std::uint32_t saveChecksum(std::string_view bytes) {
    static constexpr std::array<std::uint32_t, 256> kTable = makeCrcTable();
    std::uint32_t c = 0xFFFFFFFFu;
    for (const char ch : bytes) c = kTable[(c ^ static_cast<std::uint8_t>(ch)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

namespace {

class Writer {
  public:
    void u8(unsigned v) { out_.push_back(static_cast<char>(v & 0xFF)); }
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
    void grid(const Grid& g) {
        for (int x = kGridMinX; x <= kGridMaxX; ++x)
            for (int y = kGridMinY; y <= kGridMaxY; ++y) u8(g(x, y));
    }
    std::string& bytes() { return out_; }

  private:
    std::string out_;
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

std::string at(int x, int y) {
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

// First value outside lo..hi, named as the message shows it.
class RangeCheck {
  public:
    void whole(const std::string& what, long long v, long long lo, long long hi) {
        if (fault_.empty() && (v < lo || v > hi)) {
            fault_ = what + " " + std::to_string(v) + " is outside " + std::to_string(lo) + ".." +
                     std::to_string(hi);
        }
    }
    void fraction(const std::string& what, float v, float lo, float hi) {
        if (fault_.empty() && !(v >= lo && v <= hi)) {
            fault_ = what + " " + std::to_string(v) + " is outside " + std::to_string(lo) + ".." +
                     std::to_string(hi);
        }
    }
    void rule(bool holds, const std::string& what) {
        if (fault_.empty() && !holds) fault_ = what;
    }
    const std::string& fault() const { return fault_; }

  private:
    std::string fault_;
};

std::string checkRanges(const SavedWorld& saved, unsigned placing, unsigned seeded,
                        unsigned position, int graphDrawnTo) {
    const WorldState& w = saved.world;
    RangeCheck check;
    for (int x = kGridMinX; x <= kGridMaxX; ++x) {
        for (int y = kGridMinY; y <= kGridMaxY; ++y) {
            // An egg hatches at the latest when its timer reaches 4, a young at 2.
            // Named only when out of range: the message is built for the fault alone.
            if (w.StageTimer(x, y) > 3)
                check.whole("stage timer in " + at(x, y), w.StageTimer(x, y), 0, 3);
        }
    }
    for (int series = 0; series < kSeries; ++series) {
        const bool food = series == 1;
        const int lo = food ? kMinFoodColumn : 0;
        const int hi = food ? kMaxFoodColumn : kMaxHalfCount;
        for (int column = 0; column < kHistoryColumns; ++column) {
            const int v = w.History[series][column];
            if (v < lo || v > hi) {
                check.whole("history series " + std::to_string(series) + " column " +
                                std::to_string(column),
                            v, lo, hi);
            }
        }
    }
    static constexpr std::array<const char*, 4> kKinds{"", "blue", "red", "yellow"};
    for (int kind = 1; kind <= 3; ++kind) {
        const std::string name = std::string(kKinds[kind]) + " ";
        check.fraction(name + "aggressiveness", w.prmAt[kind], 0.0f, 1.0f);
        check.fraction(name + "gregariousness", w.prmGr[kind], 0.0f, 1.0f);
        check.fraction(name + "activity", w.prmMv[kind], 0.0f, 1.0f);
        check.fraction(name + "egg-laying rate", w.prmBir[kind], 0.0f, 1.0f);
        check.whole(name + "count", w.KindCount[kind], 0, kAreaW * kAreaH);
    }
    check.whole("mutation switch", w.MutationOn, 0, 1);
    check.whole("meteor switch", w.MeteorOn, 0, 1);
    check.whole("day count", w.DayCount, 0, kLastDay);
    // A re-placement empties the field without a census (see decodeWorld).
    check.rule(placing || w.Population == w.KindCount[1] + w.KindCount[2] + w.KindCount[3],
               "population " + std::to_string(w.Population) + " is not the sum of the kinds");
    check.fraction("food", w.FoodSum, -float{kGrassMin - 90} * kAreaW * kAreaH,
                   float{kGrassMax - kGrassMin} * kAreaW * kAreaH);
    check.whole("grass growth", w.GrassGrowth, 0, 8);
    check.whole("graph origin", w.GraphOrigin, 0, kLastDay);
    check.rule(w.GraphOrigin % 50 == 0,
               "graph origin " + std::to_string(w.GraphOrigin) + " is not a multiple of 50");
    check.whole("history column of the day", std::int64_t{w.DayCount} - w.GraphOrigin, 0,
                kHistoryColumns - 2);
    check.whole("graph columns drawn", graphDrawnTo, 0, kHistoryColumns - 1);
    check.whole("placing flag", placing, 0, 1);
    check.rule(!placing || (w.DayCount == 0 && saved.strike.Frame == 0),
               "saved during placement, but day " + std::to_string(w.DayCount) +
                   (saved.strike.Frame ? " with a meteor strike" : ""));
    const Strike& strike = saved.strike;
    if (strike.Frame == 0) {
        check.rule(strike.HitX == 0 && strike.HitY == 0, "impact square given without a strike");
    } else {
        check.whole("meteor frame", strike.Frame, 2, 5);
        // As aimed: 23 columns and 13 rows from (2, 2).
        check.whole("impact column", strike.HitX, 2, 24);
        check.whole("impact row", strike.HitY, 2, 14);
    }
    check.whole("random mode", seeded, 0, 1);
    check.whole("random stream position", position, 0, 624);
    return check.fault();
}

}  // namespace

std::string encodeWorld(const SavedWorld& saved) {
    const WorldState& w = saved.world;
    Writer out;
    out.bytes().reserve(kSaveBytes);
    out.bytes().append(kSaveMagic);
    out.u16(kSaveFormat);
    out.grid(w.World);
    out.grid(w.StageTimer);
    out.grid(w.Grass);
    for (const auto& series : w.History)
        for (const std::int16_t v : series) out.i16(v);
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
    for (const std::uint32_t word : stream.words) out.u32(word);
    out.u32(saveChecksum(out.bytes()));
    return std::move(out.bytes());
}

Outcome decodeWorld(std::string_view bytes, SavedWorld& out) {
    if (bytes.size() > kSaveMaxBytes) {
        return Outcome::fail(std::to_string(bytes.size()) + " bytes, larger than any saved world");
    }
    if (bytes.empty()) return Outcome::fail("empty, not a saved world");
    if (bytes.substr(0, kSaveMagic.size()) != kSaveMagic.substr(0, bytes.size()))
        return Outcome::fail("not a saved world");
    if (bytes.size() < kHeaderBytes) {
        return Outcome::fail("truncated: " + std::to_string(bytes.size()) + " of " +
                             std::to_string(kSaveBytes) + " bytes");
    }
    Reader in(bytes);
    in.skip(kSaveMagic.size());
    const unsigned format = in.u16();
    if (format > kSaveFormat) {
        return Outcome::fail("saved by a newer version in format " + std::to_string(format) +
                             "; this version reads format " + std::to_string(kSaveFormat));
    }
    if (format == 0) return Outcome::fail("unknown format 0");
    const std::size_t size = fileBytes(format);
    if (bytes.size() < size) {
        return Outcome::fail("truncated: " + std::to_string(bytes.size()) + " of " +
                             std::to_string(size) + " bytes");
    }
    if (bytes.size() > size) {
        return Outcome::fail(std::to_string(bytes.size() - size) +
                             " bytes too many after the end of the world");
    }
    const std::string_view covered = bytes.substr(0, size - 4);
    Reader tail(bytes.substr(covered.size()));
    if (tail.u32() != saveChecksum(covered))
        return Outcome::fail("checksum mismatch: the file is damaged");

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

    if (auto fault = checkRanges(*saved, placing, seeded, stream.position, graphDrawnTo);
        !fault.empty())
        return Outcome::fail(fault);
    std::optional<Strike> crater;
    if (saved->strike.Frame == 5) crater = saved->strike;
    // During placement the counts may be those of before a re-placement, which empties the
    // field and zeroes the population without a census; the next turtle placed takes one.
    // Only the field is the world's then.
    if (auto fault = saved->placing ? checkField(w) : checkInvariants(w, crater); !fault)
        return Outcome::fail("the world breaks its rules: " + fault.message());
    w.rng.restoreState(stream);
    out = std::move(*saved);
    return {};
}

Outcome writeWorldFile(const std::string& path, const SavedWorld& saved) {
    const std::string bytes = encodeWorld(saved);
    std::string temp;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        // Beside the target, so that the rename stays within one file system.
        temp = path + ".part" + std::to_string(getpid()) + "-" + std::to_string(attempt);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt == 99))
            return Outcome::fail(std::string("cannot create: ") + std::strerror(errno));
    }
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    int error = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return Outcome::fail(std::string("cannot write: ") + std::strerror(error));
    }
    return {};
}

Outcome readWorldFile(const std::string& path, SavedWorld& out) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) return Outcome::fail("a folder, not a file");
    std::ifstream file(path, std::ios::binary);
    if (!file) return Outcome::fail(std::string("cannot open: ") + std::strerror(errno));
    // One byte past the limit tells a file that is too large without reading all of it.
    std::string bytes(kSaveMaxBytes + 1, '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (file.bad()) return Outcome::fail(std::string("cannot read: ") + std::strerror(errno));
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    if (bytes.size() > kSaveMaxBytes) return Outcome::fail("larger than any saved world");
    return decodeWorld(bytes, out);
}

}  // namespace poko
