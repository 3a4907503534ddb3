// Reading pokosim's options and place files: every refusal names its option or line.
#include "runs/options.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <utility>

#include "play/rules.h"
#include "sim/world.h"

namespace pokosim {
namespace {

using poko::Outcome;

// Turns command-line arguments, a saved world and a place file into one Options. Each option's
// value is first checked alone, and rules between options wait until all of them are known. Then
// the saved world fills in what the command line left open, the place file adds its turtles, and a
// last check makes sure the random turtles still fit. The first refusal ends the reading and is
// passed up as an Outcome, with Options possibly filled in part.
constexpr int kFieldCells = poko::kAreaW * poko::kAreaH;
constexpr int kMaxJobs = 1024;

Outcome parseConditions(std::string_view name, std::string_view text, std::array<int, 4>& out) {
    std::size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        std::size_t comma = text.find(',', start);
        const bool lastField = i == 3;
        // Fields 0 to 2 must be followed by a comma and field 3 must not, so this one test catches
        // both too few and too many: "10,20,30" fails at i = 2, "1,2,3,4,5" at i = 3.
        if (lastField != (comma == std::string_view::npos)) {
            return Outcome::fail(std::string(name) + ": expected four numbers AT,GR,MV,BIR, got " +
                                 quoted(text));
        }
        std::string_view field =
            text.substr(start, lastField ? std::string_view::npos : comma - start);
        if (auto r = parseRanged(name, field, 0, 100, out[i]); !r) return r;
        // After the last field comma is npos and this wraps to 0, which is harmless because the
        // loop ends there.
        start = comma + 1;
    }
    return {};
}

// Only the exact lower-case words count; on a refusal out keeps its value.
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

// The entries marked false are handled in parseArgs without a value. The others go to applyValue,
// whose last branch takes whatever name is left as --dump, so a name added here needs its own
// branch there.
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
    if (name == "mutation" || name == "meteor") {
        // Kind 0 means a switch rather than a turtle kind; field then tells mutation (0) from
        // meteor (1), the same order as switchGiven.
        sweep.kind = 0;
        sweep.field = name == "mutation" ? 0 : 1;
        return true;
    }
    static constexpr std::array<std::string_view, 3> kKinds{"blue", "red", "yellow"};
    static constexpr std::array<std::string_view, 4> kFields{"at", "gr", "mv", "bir"};
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos) return false;
    for (std::size_t k = 0; k < kKinds.size(); ++k) {
        for (std::size_t f = 0; f < kFields.size(); ++f) {
            if (name.substr(0, dot) == kKinds[k] && name.substr(dot + 1) == kFields[f]) {
                // Turtle kinds count from 1 and fields from 0, in the AT,GR,MV,BIR order of
                // parseConditions: "red.mv" gives kind 2, field 2.
                sweep.kind = static_cast<int>(k) + 1;
                sweep.field = static_cast<int>(f);
                return true;
            }
        }
    }
    return false;
}

Outcome parseSweep(const std::string& text, std::vector<Sweep>& sweeps) {
    const std::string option = "--sweep";
    const std::size_t eq = text.find('=');
    // The search starts at the equals sign, so a colon inside the name is not taken for a
    // separator. Without an equals sign it starts at 0, and the text is refused below anyway.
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
    // Each name has one target, so comparing names is enough to find two sweeps of the same value.
    for (const Sweep& other : sweeps) {
        if (other.name == sweep.name) {
            return Outcome::fail(option + ": " + sweep.name + " is swept twice");
        }
    }
    const std::string where = option + ": " + sweep.name;
    // A switch is swept as 0 and 1, so "mutation=0:1:1" covers off and on; conditions are swept in
    // percent.
    const int hi = sweep.kind == 0 ? 1 : 100;
    // For "blue.at=10:50:20" the equals sign is at 7 and the colons at 10 and 13, which cuts out
    // "10", "50" and "20".
    const std::string_view from(text.data() + eq + 1, colon1 - eq - 1);
    const std::string_view to(text.data() + colon1 + 1, colon2 - colon1 - 1);
    const std::string_view step(text.data() + colon2 + 1, text.size() - colon2 - 1);
    if (auto r = parseRanged(where + ": FROM", from, 0, hi, sweep.from); !r) return r;
    if (auto r = parseRanged(where + ": TO", to, 0, hi, sweep.to); !r) return r;
    if (sweep.from > sweep.to) {
        return Outcome::fail(where + ": FROM " + std::to_string(sweep.from) + " is above TO " +
                             std::to_string(sweep.to));
    }
    // STEP starts at 1, since a step of 0 would never get from FROM to TO.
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
    std::int64_t runs = replicates(out);
    for (const Sweep& sweep : out.sweeps) {
        runs *= sweep.count();
        // Tested after each factor rather than once at the end, so the product is refused as soon
        // as it passes the limit and cannot go on growing towards an overflow.
        if (runs > kMaxBatchRuns) {
            return Outcome::fail("--sweep: the combinations times --runs make more than " +
                                 std::to_string(kMaxBatchRuns) + " runs");
        }
    }
    // These files describe one run. A plain --runs 1 still passes, but any --sweep or --shard is
    // refused, even one that comes to a single run.
    if (runs > 1 || !out.sweeps.empty() || out.shard) {
        const char* why = "a single run, not with --runs above 1, --sweep or --shard";
        if (out.plotFile) return Outcome::fail(std::string("--plot: draws ") + why);
        if (out.dumpFile) return Outcome::fail(std::string("--dump: writes ") + why);
        if (out.saveFile) return Outcome::fail(std::string("--save: writes ") + why);
        if (out.gifFile) return Outcome::fail(std::string("--gif: records ") + why);
    }
    // The test goes by the names given, not by the values, so an option that merely repeats its
    // default is refused without --gif as well.
    if (!out.gifFile) {
        for (const char* option : {"--scale", "--every", "--gif-board"}) {
            if (given.count(option) != 0)
                return Outcome::fail(std::string(option) + ": only with --gif");
        }
    } else if (out.days < out.gifEvery) {
        // Days are recorded at multiples of --every, so --days 5 with --every 10 would never reach
        // one.
        return Outcome::fail("--gif: no day to record: --every " + std::to_string(out.gifEvery) +
                             " is more than the " + std::to_string(out.days) + " --days");
    }
    if (out.loadFile) {
        // The loaded world is placed already.
        if (out.placeFile) return Outcome::fail("--place: not with --load, whose world is placed");
        if (out.random) return Outcome::fail("--random: not with --load, whose world is placed");
    }
    if (out.shard && out.combosFile) {
        return Outcome::fail(
            "--combos: not with --shard; pokosim merge --combos FILE writes them for the batch");
    }
    if (out.shard && !out.seed) {
        return Outcome::fail("--shard: needs --seed, so that every shard runs the same batch");
    }
    return {};
}

// Judges one value without looking at the other options, as those may still follow; what depends
// on several belongs in checkCombination.
Outcome applyValue(std::string_view name, const std::string& value, Options& out) {
    if (name == "--days") {
        return parseRanged<std::int64_t>(name, value, 0, INT64_MAX, out.days);
    }
    if (name == "--seed") {
        // Parsed into a local so that out.seed is set only by a good value. Whether it is set
        // matters later: checkCombination demands it for --shard.
        std::uint32_t seed = 0;
        auto r = parseRanged<std::uint32_t>(name, value, 0, UINT32_MAX, seed);
        if (r) out.seed = seed;
        return r;
    }
    if (name == "--random") {
        int n = 0;
        // An explicit 0 is kept apart from an absent option, for which randomCount may choose
        // kDefaultRandom. The bound here is the whole field; checkPlacementRoom later compares
        // with the cells left free.
        auto r = parseRanged(name, value, 0, kFieldCells, n);
        if (r) out.random = n;
        return r;
    }
    if (name == "--blue" || name == "--red" || name == "--yellow") {
        const int kind = name == "--blue" ? 1 : name == "--red" ? 2 : 3;
        std::array<int, 4> values{};
        auto r = parseConditions(name, value, values);
        if (r) out.conditions[kind] = values;
        return r;
    }
    if (name == "--mutation" || name == "--meteor") {
        const bool mutation = name == "--mutation";
        // Records that the command line decided this switch, so that loadSavedWorld does not
        // replace it with the loaded world's setting.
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
    if (name == "--sweep") return parseSweep(value, out.sweeps);
    if (name == "--shard") return parseShard(value, out);
    // All names that get this far take a file name, so the empty one is refused once for all of
    // them. Options with other values must return above this line.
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
        out.dumpFile = value;
    }
    return {};
}

std::string lineError(const std::string& name, std::int64_t line, const std::string& reason) {
    return printable(name) + ":" + std::to_string(line) + ": " + reason;
}

// A line as it is shown in a refusal: escaped, and cut when long.
std::string shownLine(std::string_view line) {
    constexpr std::size_t kShown = 60;
    // The cut counts bytes before quoting, so escapes can make the shown text longer than kShown.
    if (line.size() <= kShown) return quoted(line);
    return quoted(line.substr(0, kShown)) + "...";
}

}  // namespace

Outcome parseArgs(const std::vector<std::string>& args, Options& out) {
    std::set<std::string> given;
    bool asked = false;
    auto r = scanOptions(
        args, kOptions, [&](std::string_view name, const std::string& value, bool& stop) {
            if (name == "--help" || name == "--version") {
                out.action = name == "--help" ? Options::Action::Help : Options::Action::Version;
                asked = stop = true;
                return Outcome();
            }
            if (name == "--summary") {
                out.summary = true;
                return Outcome();
            }
            // Only options that reach applyValue are noted; checkCombination looks up just such
            // names.
            given.insert(std::string(name));
            return applyValue(name, value, out);
        });
    // A request for help or the version skips the combination check, so it is answered even when
    // the options before it do not go together.
    if (!r || asked) return r;
    return checkCombination(out, given);
}

// Appends to the caller's list, which must outlive the parser. Cells already in that list count as
// taken, so a second source cannot place a turtle on top of the first.
PlaceParser::PlaceParser(std::string name, std::vector<Placement>& out)
    : name_(std::move(name)), out_(out) {
    for (const Placement& p : out_) taken_.insert({p.x, p.y});
}

// Blanks and tabs separate the fields; a line whose first field starts with '#' is a comment.
Outcome PlaceParser::line(std::string_view text, std::int64_t number) {
    // Lines are split at '\n' alone, so a file with CRLF endings leaves a '\r' here that would
    // otherwise stick to the last field.
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    std::vector<std::string_view> fields;
    std::size_t at = 0;
    while (at < text.size()) {
        at = text.find_first_not_of(" \t", at);
        // Only blanks were left, so the line ends without adding an empty field. That is why
        // front() below can rely on at least one character.
        if (at == std::string_view::npos) break;
        std::size_t stop = text.find_first_of(" \t", at);
        if (stop == std::string_view::npos) stop = text.size();
        fields.push_back(text.substr(at, stop - at));
        at = stop;
    }
    if (fields.empty() || fields[0].front() == '#') return {};
    auto refuse = [&](const std::string& reason) {
        return Outcome::fail(lineError(name_, number, reason));
    };
    // A comment cannot follow a turtle on the same line: "1 2 3 # note" has five fields and is
    // refused.
    if (fields.size() != 3) {
        const std::size_t first = text.find_first_not_of(" \t");
        return refuse("expected three whole numbers \"x y kind\", got " +
                      shownLine(text.substr(first)));
    }
    Placement p;
    if (auto r = parseRanged("x", fields[0], poko::kGridMinX, poko::kGridMaxX, p.x); !r) {
        return refuse(r.message());
    }
    if (auto r = parseRanged("y", fields[1], poko::kGridMinY, poko::kGridMaxY, p.y); !r) {
        return refuse(r.message());
    }
    if (auto r = parseRanged("kind", fields[2], 1, 3, p.kind); !r) return refuse(r.message());
    // The insertion both tests and marks the cell. The kind plays no part, so "3 4 1" followed by
    // "3 4 2" is refused at the second line.
    if (!taken_.insert({p.x, p.y}).second) {
        return refuse("cell (" + std::to_string(p.x) + ", " + std::to_string(p.y) +
                      ") is already occupied");
    }
    out_.push_back(p);
    return {};
}

// Reads byte by byte, so an overlong line is refused at the limit instead of being collected in
// memory first. Turtles of the lines before a refusal stay in out.
Outcome readPlaces(std::FILE* in, const std::string& name, std::vector<Placement>& out) {
    PlaceParser parser(name, out);
    std::string line;
    std::int64_t number = 1;
    for (;;) {
        const int c = std::getc(in);
        // End of file closes a line just as '\n' does, so a last line without a newline still
        // counts. After a final newline this yields one empty line, which the parser ignores.
        if (c == EOF || c == '\n') {
            // getc returns EOF for a failed read too; without this test a file cut short by an
            // error would pass as complete.
            if (c == EOF && std::ferror(in)) {
                return Outcome::fail("--place: cannot read " + quoted(name) + ": " +
                                     std::strerror(errno));
            }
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
        // Tested before the byte is added, so a line of exactly kMaxPlaceLine bytes is accepted. A
        // '\r' or a byte-order mark counts towards the length.
        if (line.size() == kMaxPlaceLine) {
            return Outcome::fail(
                lineError(name, number, "longer than " + std::to_string(kMaxPlaceLine) + " bytes"));
        }
        line += static_cast<char>(c);
    }
}

Outcome parsePlaceText(std::string_view text, const std::string& name,
                       std::vector<Placement>& out) {
    // An empty text places nothing, and fmemopen may refuse a buffer of size 0.
    if (text.empty()) return {};
    // Opens the text as a stream so that it goes through the same reader and refusals as a file.
    // Mode "r" does not write, which makes the const_cast acceptable.
    std::FILE* in = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    if (!in)
        return Outcome::fail("cannot read the place text: " + std::string(std::strerror(errno)));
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
    Outcome r = readPlaces(file, name, options.placements);
    std::fclose(file);
    return r;
}

Outcome readInput(const std::vector<std::string>& args, Options& out,
                  std::optional<std::string_view> placeText) {
    if (auto r = parseArgs(args, out); !r) return r;
    // Help and version need no input files, so none is opened for them.
    if (out.action != Options::Action::Run) return {};
    if (auto r = loadSavedWorld(out); !r) return r;
    if (out.placeFile) {
        // A given placeText replaces the file's content, while the --place name still appears in
        // the refusals. Without --place the text is not used.
        auto r = placeText ? parsePlaceText(*placeText, *out.placeFile, out.placements)
                           : loadPlaceFile(out);
        if (!r) return r;
    }
    return checkPlacementRoom(out);
}

Outcome loadSavedWorld(Options& options) {
    if (!options.loadFile) return {};
    auto saved = std::make_shared<poko::SavedWorld>();
    if (auto r = poko::readWorldFile(*options.loadFile, *saved); !r) {
        return r.within(printable(*options.loadFile) + ": ");
    }
    const poko::WorldState& w = saved->world;
    // The command line wins; only a switch it did not set is taken from the loaded world.
    if (!options.switchGiven[0]) options.mutation = w.MutationOn == 1;
    if (!options.switchGiven[1]) options.meteor = w.MeteorOn == 1;
    for (int kind = 1; kind <= 3; ++kind) {
        if (options.conditions[kind]) continue;
        std::array<int, 4> percent{};
        bool whole = true;
        const std::array<float, 4> values{w.prmAt[kind], w.prmGr[kind], w.prmMv[kind],
                                          w.prmBir[kind]};
        for (std::size_t i = 0; i < 4; ++i) {
            percent[i] = static_cast<int>(std::lround(values[i] * 100.0f));
            // A value is whole if its rounded percentage converts back to exactly the same float.
            // 0.125 gives 12.5, which rounds to 13 and does not convert back, so the whole kind is
            // left unset.
            whole = whole && poko::conditionFromPercent(percent[i]) == values[i];
        }
        // Conditions set in the game or by pokosim are always whole percentages; others are
        // kept as they are, and a sweep could not keep its other three fields.
        if (whole) {
            options.conditions[kind] = percent;
        } else {
            for (const Sweep& sweep : options.sweeps) {
                if (sweep.kind == kind) {
                    return Outcome::fail("--sweep: " + sweep.name +
                                         ": the loaded conditions of this kind are not whole "
                                         "percentages");
                }
            }
        }
    }
    // Stored last, so a refusal above leaves loaded as it was, though switches and conditions of
    // earlier kinds may already be filled in.
    options.loaded = std::move(saved);
    return {};
}

int randomCount(const Options& options) {
    if (options.random) return *options.random;
    // Random turtles are the default only for an empty start; a place file or a loaded world gets
    // none unless --random asks for them.
    return options.placeFile || options.loadFile ? 0 : kDefaultRandom;
}

// A kind left unset gives the defaults, even when loadSavedWorld left it unset because its values
// are not whole percentages. Those values are found only in options.loaded.
std::array<int, 4> conditionsOf(const Options& options, int kind) {
    return options.conditions[kind].value_or(poko::kDefaultConditions[kind]);
}

std::int64_t replicates(const Options& options) {
    return options.runs.value_or(1);
}

// Multiplies without a limit of its own and relies on checkCombination having bounded the same
// product, so call it on options that passed parseArgs.
std::int64_t combinations(const Options& options) {
    std::int64_t n = 1;
    for (const Sweep& sweep : options.sweeps) n *= sweep.count();
    return n;
}

bool isBatch(const Options& options) {
    // The presence of --runs is enough, so --runs 1 is a batch, while hasRunColumn wants more than
    // one run or a sweep.
    return options.runs || !options.sweeps.empty() || options.summary || options.shard ||
           options.combosFile;
}

bool hasRunColumn(const Options& options) {
    return replicates(options) > 1 || !options.sweeps.empty();
}

Outcome checkPlacementRoom(const Options& options) {
    int free = kFieldCells;
    for (const Placement& p : options.placements) {
        // A placement lowers the count only when it lies in the area: of three placements with two
        // inside, kFieldCells - 2 cells stay free. PlaceParser lets no cell appear twice, so none
        // is subtracted twice.
        if (poko::inArea(p.x, p.y)) --free;
    }
    const int wanted = randomCount(options);
    if (wanted > free) {
        return Outcome::fail("--random: " + std::to_string(wanted) + " turtles do not fit in the " +
                             std::to_string(free) + " free cells of the field");
    }
    return {};
}

}  // namespace pokosim
