// Reading pokosim's options and place files: every refusal names its option or line.
#include "pokosim/options.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <utility>

#include "play/rules.h"
#include "sim/version.h"
#include "sim/world.h"

namespace pokosim {
namespace {

using poko::Outcome;

// The upper limit of --random, and the count checkPlacementRoom starts from before it takes off
// the cells already placed on.
constexpr int kFieldCells = poko::kAreaW * poko::kAreaH;
constexpr int kMaxJobs = 1024;

// Fields are read left to right, and each is checked before the next comma is looked for, so an
// out-of-range first number is reported ahead of a missing fourth. On a refusal out may hold the
// fields read so far; applyValue therefore passes a local array and stores it only on success.
Outcome parseConditions(std::string_view name, std::string_view text, std::array<int, 4>& out) {
    std::size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        std::size_t comma = text.find(',', start);
        const bool lastField = i == 3;
        // One test catches both wrong counts: a comma must follow the first three fields and none
        // may follow the fourth. "1,2,3" fails at i = 2, where no comma is found, and "1,2,3,4,5"
        // at i = 3, where one still is.
        if (lastField != (comma == std::string_view::npos)) {
            return Outcome::fail(std::string(name) + ": expected four numbers AT,GR,MV,BIR, got " +
                                 quoted(text));
        }
        std::string_view field =
            text.substr(start, lastField ? std::string_view::npos : comma - start);
        if (auto r = parseRanged(name, field, 0, 100, out[i]); !r) return r;
        // After the fourth field comma is npos and the sum wraps to 0, but the loop ends there, so
        // that start is never used.
        start = comma + 1;
    }
    return {};
}

// Only the exact lower-case words pass; on a refusal out keeps the value it had.
Outcome parseSwitch(std::string_view name, std::string_view text, bool& out) {
    if (text == "on") {
        out = true;
    } else if (text == "off") {
        out = false;
    } else {
        return Outcome::fail(std::string(name) + ": expected on or off, got " + quoted(text));
    }
    return {};
}

// The table parseArgs gives to scanOptions. The entries with false are those that parseArgs
// handles without using a value. A new option that takes a value also needs its own branch in
// applyValue, whose last else takes whatever is left as the file of --dump.
constexpr OptionSpec kOptions[] = {
    {"--days"},           {"--seed"},   {"--place"},          {"--random"},
    {"--blue"},           {"--red"},    {"--yellow"},         {"--mutation"},
    {"--meteor"},         {"--dump"},   {"--load"},           {"--save"},
    {"--runs"},           {"--sweep"},  {"--jobs"},           {"--shard"},
    {"--plot"},           {"--combos"}, {"--summary", false}, {"--help", false},
    {"--version", false}, {"--gif"},    {"--scale"},          {"--every"},
    {"--gif-board"},
};

// Finds what a sweep name stands for; false for an unknown name.
bool sweepTarget(std::string_view name, Sweep& sweep) {
    // Kind 0 marks a sweep of a switch, with field 0 for mutation and 1 for meteor, the same order
    // as switchGiven. checkCombination and the range in parseSweep both depend on kind 0 meaning a
    // switch.
    if (name == "mutation" || name == "meteor") {
        sweep.kind = 0;
        sweep.field = name == "mutation" ? 0 : 1;
        return true;
    }
    static constexpr std::array<std::string_view, 3> kKinds{"blue", "red", "yellow"};
    static constexpr std::array<std::string_view, 4> kFields{"at", "gr", "mv", "bir"};
    // The name is cut at its first dot and both halves must match whole: "red.bir" gives kind 2,
    // field 3, while "red.bir.x" leaves "bir.x", which matches no field.
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos) return false;
    for (std::size_t k = 0; k < kKinds.size(); ++k) {
        for (std::size_t f = 0; f < kFields.size(); ++f) {
            if (name.substr(0, dot) == kKinds[k] && name.substr(dot + 1) == kFields[f]) {
                // Shifted by one, because 0 stands for the switches and the conditions are indexed
                // by kinds 1 to 3.
                sweep.kind = static_cast<int>(k) + 1;
                sweep.field = static_cast<int>(f);
                return true;
            }
        }
    }
    return false;
}

// The sweep is built in a local and appended only after its last check, so a refused one leaves
// the list as it was. The order of the list is the order given on the command line.
Outcome parseSweep(const std::string& text, std::vector<Sweep>& sweeps) {
    const std::string option = "--sweep";
    const std::size_t eq = text.find('=');
    // The colons are looked for from the '=' on, so one inside the name stays part of the name and
    // is refused as unknown. Without an '=' the search starts at 0 merely to stay defined, as the
    // next test refuses the text anyway. A missing first colon is passed on as npos, since npos +
    // 1 would wrap and search from the start again.
    const std::size_t colon1 = text.find(':', eq == std::string::npos ? 0 : eq);
    const std::size_t colon2 = colon1 == std::string::npos ? colon1 : text.find(':', colon1 + 1);
    if (eq == std::string::npos || colon2 == std::string::npos ||
        text.find(':', colon2 + 1) != std::string::npos) {
        return Outcome::fail(option + ": expected NAME=FROM:TO:STEP, got " + quoted(text));
    }
    Sweep sweep;
    sweep.name = text.substr(0, eq);
    if (!sweepTarget(sweep.name, sweep)) {
        return Outcome::fail(
            option + ": unknown name " + quoted(sweep.name) +
            " (blue.at, blue.gr, blue.mv, blue.bir, the same for red and yellow, mutation, "
            "meteor)");
    }
    // Every name has a single accepted spelling, so comparing names is enough to find two sweeps
    // of the same value.
    for (const Sweep& other : sweeps) {
        if (other.name == sweep.name) {
            return Outcome::fail(option + ": " + sweep.name + " is swept twice");
        }
    }
    const std::string where = option + ": " + sweep.name;
    // A switch runs over 0..1 and a condition over 0..100. The same limit bounds STEP, so the only
    // step a switch accepts is 1.
    const int hi = sweep.kind == 0 ? 1 : 100;
    // Views into text, without copies. For "blue.at=10:30:5" the marks are at 7, 10 and 13 and the
    // size is 15, which gives the lengths 2, 2 and 1: "10", "30" and "5".
    const std::string_view from(text.data() + eq + 1, colon1 - eq - 1);
    const std::string_view to(text.data() + colon1 + 1, colon2 - colon1 - 1);
    const std::string_view step(text.data() + colon2 + 1, text.size() - colon2 - 1);
    if (auto r = parseRanged(where + ": FROM", from, 0, hi, sweep.from); !r) return r;
    if (auto r = parseRanged(where + ": TO", to, 0, hi, sweep.to); !r) return r;
    // FROM equal to TO passes, so a sweep may hold a single value; it still counts as a sweep in
    // hasRunColumn and checkCombination.
    if (sweep.from > sweep.to) {
        return Outcome::fail(where + ": FROM " + std::to_string(sweep.from) + " is above TO " +
                             std::to_string(sweep.to));
    }
    // The lower limit is 1, because a step of 0 would never get from FROM to TO.
    if (auto r = parseRanged(where + ": STEP", step, 1, hi, sweep.step); !r) return r;
    sweeps.push_back(sweep);
    return {};
}

Outcome parseShard(std::string_view text, Options& out) {
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos) {
        return Outcome::fail("--shard: expected I/N (0 <= I < N), got " + quoted(text));
    }
    std::int64_t n = 0, i = 0;
    if (auto r =
            parseRanged<std::int64_t>("--shard: N", text.substr(slash + 1), 1, kMaxBatchRuns, n);
        !r) {
        return r;
    }
    if (auto r = parseRanged<std::int64_t>("--shard: I", text.substr(0, slash), 0, n - 1, i); !r) {
        return r;
    }
    out.shard = {i, n};
    return {};
}

// What can only be judged once every option is known.
Outcome checkCombination(const Options& out, const std::set<std::string>& given) {
    for (const Sweep& sweep : out.sweeps) {
        // A sweep of a condition keeps the other three fields of --blue and the like; a sweep
        // of a switch would silently overrule the switch's option, so that is refused.
        if (sweep.kind == 0 && given.count("--" + sweep.name) != 0) {
            return Outcome::fail("--sweep: " + sweep.name + " is also set by --" + sweep.name);
        }
    }
    // The product is compared with the limit after every factor, not once at the end, so it cannot
    // grow past 64 bits over many sweeps. With --runs 1000000 and two sweeps of 101 values it goes
    // to 101000000 and then to 10201000000, which is refused. Without a sweep the limit was
    // already applied when --runs was read.
    std::int64_t runs = replicates(out);
    for (const Sweep& sweep : out.sweeps) {
        runs *= sweep.count();
        if (runs > kMaxBatchRuns) {
            return Outcome::fail("--sweep: the combinations times --runs make more than " +
                                 std::to_string(kMaxBatchRuns) + " runs");
        }
    }
    // This is narrower than isBatch: --runs 1, --summary and --combos alone still leave a single
    // run, so --plot and the others may go with them. A sweep of one value or the shard 0/1 is
    // refused here although it may come to one run.
    if (runs > 1 || !out.sweeps.empty() || out.shard) {
        const char* why = "a single run, not with --runs above 1, --sweep or --shard";
        if (out.plotFile) return Outcome::fail(std::string("--plot: draws ") + why);
        if (out.dumpFile) return Outcome::fail(std::string("--dump: writes ") + why);
        if (out.saveFile) return Outcome::fail(std::string("--save: writes ") + why);
        if (out.gifFile) return Outcome::fail(std::string("--gif: records ") + why);
    }
    // These three are looked up by name because their fields have defaults, and a value equal to
    // the default would not show that the option was given.
    if (!out.gifFile) {
        for (const char* option : {"--scale", "--every", "--gif-board"}) {
            if (given.count(option) != 0)
                return Outcome::fail(std::string(option) + ": only with --gif");
        }
    } else if (out.days < out.gifEvery) {
        // With --every 10, nine days are refused and ten pass. With the default of 1 this also
        // refuses a recording of --days 0.
        return Outcome::fail("--gif: no day to record: --every " + std::to_string(out.gifEvery) +
                             " is more than the " + std::to_string(out.days) + " --days");
    }
    if (out.loadFile) {
        // The loaded world is placed already.
        if (out.placeFile) return Outcome::fail("--place: not with --load, whose world is placed");
        if (out.random) return Outcome::fail("--random: not with --load, whose world is placed");
    }
    // The runs of one combination are spread over the shards, so a single shard could give only
    // part of its statistics: with --runs 4 and two shards, shard 0 has runs 0 and 2 of the first
    // combination and shard 1 has runs 1 and 3.
    if (out.shard && out.combosFile) {
        return Outcome::fail(
            "--combos: not with --shard; pokosim merge --combos FILE writes them for the batch");
    }
    // What counts is whether a seed was given, not its value, so --seed 0 is enough.
    if (out.shard && !out.seed) {
        return Outcome::fail("--shard: needs --seed, so that every shard runs the same batch");
    }
    return {};
}

// Stores one option's value. Where the field is an optional, the number is read into a local and
// assigned only on success, so the field stays absent after a refusal. Rules that join several
// options belong in checkCombination, since the options that follow are not known yet.
Outcome applyValue(std::string_view name, const std::string& value, Options& out) {
    if (name == "--days") {
        return parseRanged<std::int64_t>(name, value, 0, INT64_MAX, out.days);
    }
    if (name == "--seed") {
        std::uint32_t seed = 0;
        auto r = parseRanged<std::uint32_t>(name, value, 0, UINT32_MAX, seed);
        if (r) out.seed = seed;
        return r;
    }
    if (name == "--random") {
        int n = 0;
        auto r = parseRanged(name, value, 0, kFieldCells, n);
        if (r) out.random = n;
        return r;
    }
    if (name == "--blue" || name == "--red" || name == "--yellow") {
        // The kinds are numbered as in the place files and the saved world: 1 blue, 2 red, 3
        // yellow.
        const int kind = name == "--blue" ? 1 : name == "--red" ? 2 : 3;
        std::array<int, 4> values{};
        auto r = parseConditions(name, value, values);
        if (r) out.conditions[kind] = values;
        return r;
    }
    if (name == "--mutation" || name == "--meteor") {
        const bool mutation = name == "--mutation";
        // mutation and meteor are plain bools, which cannot show whether they were given.
        // loadSavedWorld reads this mark to decide whether the option or the saved world's switch
        // applies.
        out.switchGiven[mutation ? 0 : 1] = true;
        return parseSwitch(name, value, mutation ? out.mutation : out.meteor);
    }
    if (name == "--runs") {
        std::int64_t runs = 0;
        auto r = parseRanged<std::int64_t>(name, value, 1, kMaxBatchRuns, runs);
        if (r) out.runs = runs;
        return r;
    }
    if (name == "--jobs") {
        int jobs = 0;
        auto r = parseRanged(name, value, 1, kMaxJobs, jobs);
        if (r) out.jobs = jobs;
        return r;
    }
    if (name == "--scale") return parseRanged(name, value, 1, kMaxGifScale, out.gifScale);
    if (name == "--every") {
        return parseRanged<std::int64_t>(name, value, 1, INT64_MAX, out.gifEvery);
    }
    if (name == "--gif-board") {
        if (value != "standard" && value != "mini") {
            return Outcome::fail("--gif-board: expected standard or mini, got " + quoted(value));
        }
        out.gifMini = value == "mini";
        return {};
    }
    // Unlike the single-valued options, each --sweep adds to a list, and parseSweep sees the
    // earlier ones in order to refuse a repeated name.
    if (name == "--sweep") return parseSweep(value, out.sweeps);
    if (name == "--shard") return parseShard(value, out);
    // From here on every option names a file, so the empty name is refused once for all of them.
    if (value.empty()) return Outcome::fail(std::string(name) + ": empty file name");
    if (name == "--place") {
        out.placeFile = value;
    } else if (name == "--plot") {
        out.plotFile = value;
    } else if (name == "--combos") {
        out.combosFile = value;
    } else if (name == "--load") {
        out.loadFile = value;
    } else if (name == "--save") {
        out.saveFile = value;
    } else if (name == "--gif") {
        out.gifFile = value;
    } else {
        // Reached by --dump, the one name left. An option added to kOptions without a branch above
        // would end up here too.
        out.dumpFile = value;
    }
    return {};
}

// Gives the form "places.txt:3: reason", with the name passed through printable as in the other
// messages.
std::string lineError(const std::string& name, std::int64_t line, const std::string& reason) {
    return printable(name) + ":" + std::to_string(line) + ": " + reason;
}

// A line as it is shown in a refusal: escaped, and cut when long.
std::string shownLine(std::string_view line) {
    // Counted in bytes of the line before it is escaped, so the text shown can come out longer
    // than this, and a multi-byte character can be cut in two. The dots stand outside the quotes
    // to show that they are not part of the line.
    constexpr std::size_t kShown = 60;
    if (line.size() <= kShown) return quoted(line);
    return quoted(line.substr(0, kShown)) + "...";
}

// A kind's default conditions as the help shows them: "60,50,100,70".
std::string defaultsText(int kind) {
    // The numbers come in the order parseConditions reads them, AT,GR,MV,BIR, so the text shown
    // could be given back as a value. kind must be 1..3.
    const auto& c = poko::kDefaultConditions[kind];
    return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]) + "," +
           std::to_string(c[3]);
}

}  // namespace

// scanOptions hands over one option at a time, which is checked and stored by itself; the checks
// between options wait until all are known. merge reads the batch line of a shard through here as
// well, so a change in what is accepted also changes which shards can be merged.
Outcome parseArgs(const std::vector<std::string>& args, Options& out) {
    std::set<std::string> given;
    bool asked = false;
    auto r = scanOptions(
        args, kOptions, [&](std::string_view name, const std::string& value, bool& stop) {
            // asked skips the combination check below, so --shard 0/2 --help shows the help
            // although --seed is absent.
            if (name == "--help" || name == "--version") {
                out.action = name == "--help" ? Options::Action::Help : Options::Action::Version;
                asked = stop = true;
                return Outcome();
            }
            if (name == "--summary") {
                out.summary = true;
                return Outcome();
            }
            // Kept with its leading dashes, the form in which checkCombination looks names up.
            // --summary returns earlier because no rule there asks for it.
            given.insert(std::string(name));
            return applyValue(name, value, out);
        });
    if (!r || asked) return r;
    return checkCombination(out, given);
}

// Cells of placements already in the list count as taken from the start, so lines read now cannot
// put a second turtle on one of them.
PlaceParser::PlaceParser(std::string name, std::vector<Placement>& out)
    : name_(std::move(name)), out_(out) {
    for (const Placement& p : out_) taken_.insert({p.x, p.y});
}

// Blanks and tabs separate the fields; a line whose first field starts with '#' is a comment.
Outcome PlaceParser::line(std::string_view text, std::int64_t number) {
    // Lines are split at '\n' only, so a file with CRLF line ends leaves a '\r' here, which would
    // otherwise become part of the kind. Only one is removed.
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    std::vector<std::string_view> fields;
    std::size_t at = 0;
    while (at < text.size()) {
        // Skips the blanks before a field; npos means that only blanks were left, so trailing ones
        // make no empty field. The fields are views into text.
        at = text.find_first_not_of(" \t", at);
        if (at == std::string_view::npos) break;
        std::size_t stop = text.find_first_of(" \t", at);
        if (stop == std::string_view::npos) stop = text.size();
        fields.push_back(text.substr(at, stop - at));
        at = stop;
    }
    // front() is defined because every field starts at a non-blank and so is never empty. Only the
    // first field is tested: "3 4 1 # x" is not a turtle with a remark but five fields, and is
    // refused below.
    if (fields.empty() || fields[0].front() == '#') return {};
    auto refuse = [&](const std::string& reason) {
        return Outcome::fail(lineError(name_, number, reason));
    };
    if (fields.size() != 3) {
        // Cannot be npos, since a line without a non-blank has returned above.
        const std::size_t first = text.find_first_not_of(" \t");
        return refuse("expected three whole numbers \"x y kind\", got " +
                      shownLine(text.substr(first)));
    }
    Placement p;
    // The limits are those of the grid, not of the field: a turtle may be placed outside the area,
    // and checkPlacementRoom then takes no free cell off for it.
    if (auto r = parseRanged("x", fields[0], poko::kGridMinX, poko::kGridMaxX, p.x); !r) {
        return refuse(r.message());
    }
    if (auto r = parseRanged("y", fields[1], poko::kGridMinY, poko::kGridMaxY, p.y); !r) {
        return refuse(r.message());
    }
    if (auto r = parseRanged("kind", fields[2], 1, 3, p.kind); !r) return refuse(r.message());
    // insert tests and records the cell in one step. The kind plays no part, so a line repeated
    // word for word is refused as well. It comes after the three range checks, so a refused line
    // never marks a cell as taken.
    if (!taken_.insert({p.x, p.y}).second) {
        return refuse("cell (" + std::to_string(p.x) + ", " + std::to_string(p.y) +
                      ") is already occupied");
    }
    out_.push_back(p);
    return {};
}

// Reads byte by byte and hands each line to the parser as it ends. The end of the file closes a
// line just as '\n' does, so a last line without a newline still counts, and after a final newline
// one empty line is parsed, which places nothing. Turtles from lines before a refused one stay in
// out. The caller closes the stream.
Outcome readPlaces(std::FILE* in, const std::string& name, std::vector<Placement>& out) {
    PlaceParser parser(name, out);
    std::string line;
    std::int64_t number = 1;
    for (;;) {
        const int c = std::getc(in);
        if (c == EOF || c == '\n') {
            // getc returns EOF for a read error too; without this test a file that could be read
            // only in part would pass as complete.
            if (c == EOF && std::ferror(in)) {
                return Outcome::fail("--place: cannot read " + quoted(name) + ": " +
                                     std::strerror(errno));
            }
            // A view, so that the mark can be dropped from the front without moving the bytes of
            // line.
            std::string_view text = line;
            // An editor's byte-order mark is not part of the first turtle.
            if (number == 1 && text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
            if (auto r = parser.line(text, number); !r) return r;
            if (c == EOF) return {};
            line.clear();
            ++number;
            continue;
        }
        if (c == '\0') {
            return Outcome::fail(lineError(name, number, "a NUL byte: not a text file"));
        }
        // Tested before the byte is added: a line of exactly kMaxPlaceLine bytes passes and the
        // next byte is refused. This bounds the memory for input that never has a newline.
        // Comments, blanks and a '\r' count too.
        if (line.size() == kMaxPlaceLine) {
            return Outcome::fail(
                lineError(name, number, "longer than " + std::to_string(kMaxPlaceLine) + " bytes"));
        }
        line += static_cast<char>(c);
    }
}

// Wraps the text in a stream so that it goes through readPlaces and meets the same rules and
// messages as a file; name serves only in those messages.
Outcome parsePlaceText(std::string_view text, const std::string& name,
                       std::vector<Placement>& out) {
    // fmemopen may fail for a size of 0, while an empty text simply places nothing.
    if (text.empty()) return {};
    // The cast is needed because fmemopen takes a non-const pointer; a stream opened with "r" does
    // not write to it. The stream is closed before returning, so it does not outlive the text.
    std::FILE* in = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    if (!in)
        return Outcome::fail("cannot read the place text: " + std::string(std::strerror(errno)));
    // The outcome is kept rather than returned at once, so that the stream is closed after a
    // refusal too.
    Outcome r = readPlaces(in, name, out);
    std::fclose(in);
    return r;
}

Outcome loadPlaceFile(Options& options) {
    if (!options.placeFile) return {};
    const std::string& name = *options.placeFile;
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (!file) {
        return Outcome::fail("--place: cannot read " + quoted(name) + ": " + std::strerror(errno));
    }
    // The turtles are appended to options.placements, which checkPlacementRoom later counts.
    Outcome r = readPlaces(file, name, options.placements);
    std::fclose(file);
    return r;
}

// The order matters: the options name the files to read, and the room for random turtles can be
// judged only once the placed ones are known. placeText takes the place of the file's contents,
// which is then not opened, but it is used only if --place was given.
Outcome readInput(const std::vector<std::string>& args, Options& out,
                  std::optional<std::string_view> placeText) {
    if (auto r = parseArgs(args, out); !r) return r;
    if (out.action != Options::Action::Run) return {};
    if (auto r = loadSavedWorld(out); !r) return r;
    if (out.placeFile) {
        auto r = placeText ? parsePlaceText(*placeText, *out.placeFile, out.placements)
                           : loadPlaceFile(out);
        if (!r) return r;
    }
    return checkPlacementRoom(out);
}

// Fills in from the saved world what the command line left open, so the options given must be
// stored already. options.loaded is set last, so it stays unset when this refuses.
Outcome loadSavedWorld(Options& options) {
    if (!options.loadFile) return {};
    auto saved = std::make_shared<poko::SavedWorld>();
    if (auto r = poko::readWorldFile(*options.loadFile, *saved); !r) {
        return r.within(printable(*options.loadFile) + ": ");
    }
    const poko::WorldState& w = saved->world;
    if (!options.switchGiven[0]) options.mutation = w.MutationOn == 1;
    if (!options.switchGiven[1]) options.meteor = w.MeteorOn == 1;
    for (int kind = 1; kind <= 3; ++kind) {
        // Conditions given as options win over the saved ones, and a sweep then takes its other
        // three fields from them, so the saved values need not be whole.
        if (options.conditions[kind]) continue;
        std::array<int, 4> percent{};
        bool whole = true;
        const std::array<float, 4> values{w.prmAt[kind], w.prmGr[kind], w.prmMv[kind],
                                          w.prmBir[kind]};
        for (std::size_t i = 0; i < 4; ++i) {
            // Rounds to the nearest percentage and converts back; only an exactly equal float
            // counts as whole. A value between two percentages, such as 0.355, does not come back
            // equal, and one such field makes the whole kind count as not whole.
            percent[i] = static_cast<int>(std::lround(values[i] * 100.0f));
            whole = whole && poko::conditionFromPercent(percent[i]) == values[i];
        }
        // Conditions set in the game or by pokosim are always whole percentages; others are
        // kept as they are, and a sweep could not keep its other three fields.
        if (whole) {
            options.conditions[kind] = percent;
        } else {
            for (const Sweep& sweep : options.sweeps) {
                // Sweeps of a switch have kind 0 and so never match here; they go on working with
                // any loaded conditions.
                if (sweep.kind == kind) {
                    return Outcome::fail("--sweep: " + sweep.name +
                                         ": the loaded conditions of this kind are not whole "
                                         "percentages");
                }
            }
        }
    }
    options.loaded = std::move(saved);
    return {};
}

// --random decides whenever it was given, even as 0, and adds to the turtles of --place. Otherwise
// a place file or a loaded world means no random turtles, and only a run with neither gets the
// default number.
int randomCount(const Options& options) {
    if (options.random) return *options.random;
    return options.placeFile || options.loadFile ? 0 : kDefaultRandom;
}

// kind must be 1..3. The four values come in the order AT, GR, MV, BIR.
std::array<int, 4> conditionsOf(const Options& options, int kind) {
    return options.conditions[kind].value_or(poko::kDefaultConditions[kind]);
}

std::int64_t replicates(const Options& options) {
    return options.runs.value_or(1);
}

// Without a sweep the product is 1, the one combination of the plain options. With
// blue.at=0:100:50 and meteor=0:1:1 it is 3 * 2 = 6. It does not check for overflow itself but
// relies on checkCombination having limited the product.
std::int64_t combinations(const Options& options) {
    std::int64_t n = 1;
    for (const Sweep& sweep : options.sweeps) n *= sweep.count();
    return n;
}

// Asks whether --runs was given, not how many runs there are, so --runs 1 makes a batch although
// hasRunColumn is false for it.
bool isBatch(const Options& options) {
    return options.runs || !options.sweeps.empty() || options.summary || options.shard ||
           options.combosFile;
}

// --runs 1, --summary or --shard alone add no run column, while a sweep does even with a single
// value. mergeShards uses this to decide whether the run field at the start of each shard row is
// cut off, so a change here changes the merged output.
bool hasRunColumn(const Options& options) {
    return replicates(options) > 1 || !options.sweeps.empty();
}

// Must run after the place file has been read. Each placement inside the area takes one free cell,
// and no cell is taken off twice because PlaceParser refuses a repeated one. With 10 turtles
// placed in the field, --random may be at most kFieldCells - 10.
Outcome checkPlacementRoom(const Options& options) {
    int free = kFieldCells;
    for (const Placement& p : options.placements) {
        if (poko::inArea(p.x, p.y)) --free;
    }
    const int wanted = randomCount(options);
    if (wanted > free) {
        return Outcome::fail("--random: " + std::to_string(wanted) + " turtles do not fit in the " +
                             std::to_string(free) + " free cells of the field");
    }
    return {};
}

// Several limits are written out in the text: 1..1024 for --jobs, 1..4294967296 for --runs and
// 0..4294967295 for --seed. They do not follow kMaxJobs or the other constants by themselves, so a
// changed limit must be changed here too.
std::string usage() {
    // The defaults shown are those the options start from.
    const Options defaults;
    const auto onOff = [](bool on) { return std::string(on ? "on" : "off"); };
    return "usage: pokosim [options]\n"
           "Runs the turtle world without windows and prints one CSV row a day:\n"
           "  day,total,blue,red,yellow,food,growth,meteor\n"
           "\n"
           "  --days D               days to simulate after placement (default " +
           std::to_string(defaults.days) +
           ")\n"
           "  --seed N               reproducible run with seed N (0..4294967295);\n"
           "                         without it the clock seeds the run\n"
           "  --place FILE           place the turtles listed in FILE, one \"x y kind\" a line\n"
           "  --random N             place N adults at random cells (0.." +
           std::to_string(kFieldCells) + "; default " + std::to_string(kDefaultRandom) +
           "\n"
           "                         when --place is absent)\n"
           "  --blue AT,GR,MV,BIR    conditions of the blue kind, 0..100 each (" +
           defaultsText(1) +
           ")\n"
           "  --red AT,GR,MV,BIR     conditions of the red kind (" +
           defaultsText(2) +
           ")\n"
           "  --yellow AT,GR,MV,BIR  conditions of the yellow kind (" +
           defaultsText(3) +
           ")\n"
           "  --mutation on|off      eggs may mutate into another kind (" +
           onOff(defaults.mutation) +
           ")\n"
           "  --meteor on|off        meteors may strike after day 120 (" +
           onOff(defaults.meteor) +
           ")\n"
           "  --dump FILE            write the final grids to FILE\n"
           "  --load FILE            start from the world saved in FILE (.poko, from the game\n"
           "                         or --save) instead of a placement; its conditions,\n"
           "                         switches and random stream go on, but --blue, --red,\n"
           "                         --yellow, --mutation and --meteor override them and\n"
           "                         --seed N restarts the stream with seed N. Not with\n"
           "                         --place or --random; the day-0 row shows the loaded day\n"
           "  --save FILE            after the last day, write the world to FILE so that\n"
           "                         --load FILE continues exactly as an unbroken run would\n"
           "                         (a meteor strike cut off by the end goes on there)\n"
           "  --gif FILE.gif         record the field as an animated GIF: a frame a day\n"
           "                         after placement, as the board draws it, with the\n"
           "                         impact frames of each meteor strike; a day lasts the\n"
           "                         board's opening pace, an impact frame 0.1 s\n"
           "  --scale N              draw each pixel of the field as N x N (1.." +
           std::to_string(kMaxGifScale) +
           "; default 1)\n"
           "  --every K              record every K-th day only (K >= 1; default 1); the\n"
           "                         strikes' impact frames are recorded all the same\n"
           "  --gif-board standard|mini\n"
           "                         the board whose field is recorded (default standard)\n"
           "  --help, --version      print this text or the version and exit\n"
           "\n"
           "Experiments:\n"
           "  --runs R               R runs (1..4294967296) of every combination; run r\n"
           "                         (counted from 0 over the whole batch) uses seed N + r\n"
           "                         (mod 2^32); without --seed, N comes from the clock and\n"
           "                         is printed on standard error as \"pokosim: seed N\"\n"
           "  --sweep NAME=FROM:TO:STEP\n"
           "                         run every value FROM, FROM+STEP, ... up to TO; NAME is\n"
           "                         blue.at, blue.gr, blue.mv, blue.bir, red.*, yellow.*\n"
           "                         (0..100) or mutation, meteor (0 off, 1 on); repeatable,\n"
           "                         every combination runs, the first sweep outermost. A\n"
           "                         swept field overrides its --blue/--red/--yellow value;\n"
           "                         a swept switch may not also be given as an option\n"
           "  --jobs J               run on J threads (1..1024; default one per core, at\n"
           "                         most four per core); the output is the same for every J\n"
           "  --shard I/N            run only the runs r of the batch with r mod N = I\n"
           "                         (0 <= I < N), led by lines naming the batch; needs\n"
           "                         --seed. pokosim merge FILE... puts the N outputs\n"
           "                         back together (pokosim merge --help)\n"
           "  --summary              one row per run instead of the daily rows\n"
           "  --combos FILE          write to FILE one row per combination of swept values:\n"
           "                         means, deviations and extinctions over its runs\n"
           "  --plot FILE.svg        draw the trend of a single run as an SVG chart\n"
           "\n"
           "With more than one run, or with --sweep, each daily row starts with the run\n"
           "number and the swept values: run,NAME...,day,total,... (a swept meteor\n"
           "switch is the column meteor_switch there; meteor is the strike column)\n"
           "\n"
           "--summary columns, one row per run:\n"
           "  run,NAME...,seed,total,blue,red,yellow,blue_died,red_died,yellow_died,\n"
           "  strikes,mean_total,min_total\n"
           "  total..yellow are the final counts; KIND_died is the day (1..D, counted from\n"
           "  placement, not wrapped at 99999) from which that kind stayed at 0 to the end,\n"
           "  0 if it never had a turtle, empty if it is still alive; strikes counts meteor\n"
           "  strikes; mean_total and min_total are taken over the D + 1 rows of the run.\n"
           "--combos columns, one row per combination, in FILE:\n"
           "  NAME...,runs,total_mean,total_sd,blue_mean,blue_sd,red_mean,red_sd,\n"
           "  yellow_mean,yellow_sd,mean_total_mean,mean_total_sd,blue_died,red_died,\n"
           "  yellow_died\n"
           "  means and sample standard deviations (n - 1) of the final counts and of\n"
           "  mean_total, and the fraction of runs in which each kind died out.\n"
           "\n"
           "A progress line is shown on standard error when it is a terminal (and standard\n"
           "output is not). Ctrl-C, SIGTERM or SIGHUP stops a run or batch after its last\n"
           "complete row; a second one ends it at once, even in the middle of a row.\n"
           "Each stream and file holds one CSV table with one header. --dump, --plot,\n"
           "--combos, --gif and --save files appear only when the run is complete and\n"
           "they are on the disk: until then a file of that name keeps what it had.\n"
           "\n"
           "A value may follow its option or be joined to it with '=' (--days=50).\n"
           "Exit status: 0 done, 1 output could not be written, 2 bad input,\n"
           "129 hung up, 130 interrupted, 143 terminated.\n";
}

// Shows the same poko::kVersion that merge compares with the first line of every shard.
std::string versionText() {
    return std::string("pokosim ") + poko::kVersion + "\n";
}

}  // namespace pokosim
