// Reading pokosim's options and place files: every refusal names its option or line.
#include "tools/pokosim/options.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <set>
#include <utility>

#include "sim/version.h"
#include "sim/world.h"

namespace pokosim {
namespace {

// The upper limit of --random. usage() spells it out as 875, so a change of the area has to be
// repeated there.
constexpr int kFieldCells = poko::kAreaW * poko::kAreaH;
constexpr int kMaxJobs = 1024;

// A whole number: an optional minus sign and digits, nothing else.
template <typename T>
bool parseWhole(std::string_view text, T& value) {
    // Must come first: an empty view has no first character to look at, and its data pointer may
    // be null.
    if (text.empty()) return false;
    const char* first = text.data();
    const char* last = first + text.size();
    if (*first == '+') return false;
    // from_chars skips no spaces and stops at the first character it cannot use, so the end has to
    // be compared too. For "12x" it stores 12 but leaves ptr at the x, and the result is false;
    // callers must not use the value then.
    auto [ptr, ec] = std::from_chars(first, last, value);
    return ec == std::errc() && ptr == last;
}

std::string quoted(std::string_view text) {
    return "'" + printable(text) + "'";
}

// Parses into a long long first and narrows only after the range check, so a value too big for T
// is refused instead of wrapping: --seed 4294967296 would otherwise become seed 0. Returns an
// empty string on success, and leaves value untouched on a refusal.
template <typename T>
std::string parseRanged(std::string_view name, std::string_view text, T lo, T hi, T& value) {
    long long wide = 0;
    bool tooBig = false;
    if (!parseWhole(text, wide)) {
        // Digits that do not fit are a number out of range, not garbage.
        std::string_view digits = text.substr(!text.empty() && text[0] == '-' ? 1 : 0);
        // For example, 99999999999999999999 does not fit a long long but is all digits, so it is
        // reported as out of range. A lone minus sign leaves no digits and is reported as not a
        // whole number.
        tooBig =
            !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
        if (!tooBig) return std::string(name) + ": not a whole number: " + quoted(text);
    }
    if (tooBig || wide < static_cast<long long>(lo) || wide > static_cast<long long>(hi)) {
        // The text needs no escaping here: it is known to hold nothing but digits and perhaps a
        // minus sign.
        return std::string(name) + ": " + std::string(text) + " is out of range " +
               std::to_string(lo) + ".." + std::to_string(hi);
    }
    value = static_cast<T>(wide);
    return {};
}

// Splits at the commas and checks the fields from left to right. A refusal may come after earlier
// fields were stored in out, so the caller passes a temporary array.
std::string parseConditions(std::string_view name, std::string_view text, std::array<int, 4>& out) {
    std::size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        std::size_t comma = text.find(',', start);
        const bool lastField = i == 3;
        // The first three fields must be followed by a comma and the fourth must not. "1,2,3"
        // fails at i = 2, where no comma is left, and "1,2,3,4,5" fails at i = 3, where one still
        // is.
        if (lastField != (comma == std::string_view::npos)) {
            return std::string(name) + ": expected four numbers AT,GR,MV,BIR, got " + quoted(text);
        }
        std::string_view field =
            text.substr(start, lastField ? std::string_view::npos : comma - start);
        if (auto error = parseRanged(name, field, 0, 100, out[i]); !error.empty()) return error;
        start = comma + 1;
    }
    return {};
}

// The match is exact, so "On" or "1" is refused, and out then keeps its value.
std::string parseSwitch(std::string_view name, std::string_view text, bool& out) {
    if (text == "on") {
        out = true;
    } else if (text == "off") {
        out = false;
    } else {
        return std::string(name) + ": expected on or off, got " + quoted(text);
    }
    return {};
}

// Decides whether parseArgs looks for a value. A name added here also needs its own branch in
// applyValue, whose last else stores whatever is left as the dump file.
bool takesValue(std::string_view name) {
    static const std::set<std::string_view> valued{
        "--days",     "--seed",   "--place", "--random", "--blue",  "--red",  "--yellow",
        "--mutation", "--meteor", "--dump",  "--runs",   "--sweep", "--jobs", "--plot"};
    return valued.count(name) != 0;
}

// Finds what a sweep name stands for; false for an unknown name.
bool sweepTarget(std::string_view name, Sweep& sweep) {
    if (name == "mutation" || name == "meteor") {
        // Kind 0 marks a switch. The turtle kinds start at 1, so the two cannot be confused.
        sweep.kind = 0;
        sweep.field = name == "mutation" ? 0 : 1;
        return true;
    }
    static constexpr std::array<std::string_view, 3> kKinds{"blue", "red", "yellow"};
    // In the order of the condition arrays, since the index found here becomes the field number.
    static constexpr std::array<std::string_view, 4> kFields{"at", "gr", "mv", "bir"};
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos) return false;
    for (std::size_t k = 0; k < kKinds.size(); ++k) {
        for (std::size_t f = 0; f < kFields.size(); ++f) {
            if (name.substr(0, dot) == kKinds[k] && name.substr(dot + 1) == kFields[f]) {
                // The table starts with kind 1, hence the added one: red.mv is found at k = 1, f =
                // 2 and gives kind 2, field 2.
                sweep.kind = static_cast<int>(k) + 1;
                sweep.field = static_cast<int>(f);
                return true;
            }
        }
    }
    return false;
}

// Takes NAME=FROM:TO:STEP apart and appends the sweep only when all of it is valid. The order of
// the sweeps is kept, as the first one given is the outermost.
std::string parseSweep(const std::string& text, std::vector<Sweep>& sweeps) {
    const std::string option = "--sweep";
    const std::size_t eq = text.find('=');
    // The search starts at the equals sign, so a colon in the name is not taken for a separator.
    // For "blue.at=10:50:20" the equals sign is at 7 and the colons are at 10 and 13, which gives
    // the fields 10, 50 and 20.
    const std::size_t colon1 = text.find(':', eq == std::string::npos ? 0 : eq);
    const std::size_t colon2 = colon1 == std::string::npos ? colon1 : text.find(':', colon1 + 1);
    if (eq == std::string::npos || colon2 == std::string::npos ||
        text.find(':', colon2 + 1) != std::string::npos) {
        return option + ": expected NAME=FROM:TO:STEP, got " + quoted(text);
    }
    Sweep sweep;
    sweep.name = text.substr(0, eq);
    if (!sweepTarget(sweep.name, sweep)) {
        return option + ": unknown name " + quoted(sweep.name) +
               " (blue.at, blue.gr, blue.mv, blue.bir, the same for red and yellow, mutation, "
               "meteor)";
    }
    // Names are matched exactly as written, so comparing them is enough to find two sweeps of the
    // same parameter.
    for (const Sweep& other : sweeps) {
        if (other.name == sweep.name) return option + ": " + sweep.name + " is swept twice";
    }
    const std::string where = option + ": " + sweep.name;
    // A switch is swept as 0 for off and 1 for on, while conditions are percentages.
    const int hi = sweep.kind == 0 ? 1 : 100;
    const std::string_view from(text.data() + eq + 1, colon1 - eq - 1);
    const std::string_view to(text.data() + colon1 + 1, colon2 - colon1 - 1);
    const std::string_view step(text.data() + colon2 + 1, text.size() - colon2 - 1);
    if (auto error = parseRanged(where + ": FROM", from, 0, hi, sweep.from); !error.empty()) {
        return error;
    }
    if (auto error = parseRanged(where + ": TO", to, 0, hi, sweep.to); !error.empty()) {
        return error;
    }
    // Sweep::count() relies on this and on a STEP of at least 1: it divides by the step, and FROM
    // not above TO gives at least one value. 10:50:20 yields (50 - 10) / 20 + 1 = 3 values: 10, 30
    // and 50.
    if (sweep.from > sweep.to) {
        return where + ": FROM " + std::to_string(sweep.from) + " is above TO " +
               std::to_string(sweep.to);
    }
    if (auto error = parseRanged(where + ": STEP", step, 1, hi, sweep.step); !error.empty()) {
        return error;
    }
    sweeps.push_back(sweep);
    return {};
}

// What can only be judged once every option is known.
std::string checkCombination(const Options& out, const std::set<std::string>& given) {
    for (const Sweep& sweep : out.sweeps) {
        // A sweep of a condition keeps the other three fields of --blue and the like; a sweep
        // of a switch would silently overrule the switch's option, so that is refused.
        if (sweep.kind == 0 && given.count("--" + sweep.name) != 0) {
            return "--sweep: " + sweep.name + " is also set by --" + sweep.name;
        }
    }
    // The limit is tested after each factor, so the product is at most 2^32 before the next
    // multiplication. A sweep has at most 101 values, so 64 bits cannot overflow. With --runs
    // 4294967296, a sweep of two values is already refused.
    std::int64_t runs = replicates(out);
    for (const Sweep& sweep : out.sweeps) {
        runs *= sweep.count();
        if (runs > kMaxBatchRuns) {
            return "--sweep: the combinations times --runs make more than " +
                   std::to_string(kMaxBatchRuns) + " runs";
        }
    }
    if (runs > 1) {
        if (out.plotFile) return "--plot: draws a single run, not with --runs above 1 or --sweep";
        if (out.dumpFile) return "--dump: writes a single run, not with --runs above 1 or --sweep";
    }
    return {};
}

// Stores one option and returns the reason if it is refused. When an option is repeated the last
// value wins, except for --sweep, which adds another sweep each time. The name must be one that
// takesValue accepts.
std::string applyValue(std::string_view name, const std::string& value, Options& out) {
    if (name == "--days") {
        return parseRanged<std::int64_t>(name, value, 0, INT64_MAX, out.days);
    }
    if (name == "--seed") {
        // Parsed into a local so that options.seed stays empty unless a valid seed was given; an
        // absent seed and seed 0 mean different things.
        std::uint32_t seed = 0;
        auto error = parseRanged<std::uint32_t>(name, value, 0, UINT32_MAX, seed);
        if (error.empty()) out.seed = seed;
        return error;
    }
    if (name == "--random") {
        int n = 0;
        auto error = parseRanged(name, value, 0, kFieldCells, n);
        if (error.empty()) out.random = n;
        return error;
    }
    if (name == "--blue" || name == "--red" || name == "--yellow") {
        const int kind = name == "--blue" ? 1 : name == "--red" ? 2 : 3;
        std::array<int, 4> values{};
        auto error = parseConditions(name, value, values);
        if (error.empty()) out.conditions[kind] = values;
        return error;
    }
    if (name == "--mutation") return parseSwitch(name, value, out.mutation);
    if (name == "--meteor") return parseSwitch(name, value, out.meteor);
    if (name == "--runs") {
        std::int64_t runs = 0;
        auto error = parseRanged<std::int64_t>(name, value, 1, kMaxBatchRuns, runs);
        if (error.empty()) out.runs = runs;
        return error;
    }
    if (name == "--jobs") {
        int jobs = 0;
        auto error = parseRanged(name, value, 1, kMaxJobs, jobs);
        if (error.empty()) out.jobs = jobs;
        return error;
    }
    if (name == "--sweep") return parseSweep(value, out.sweeps);
    // The options with numbers and switches have returned above, so from here on the value is a
    // file name.
    if (value.empty()) return std::string(name) + ": empty file name";
    if (name == "--place") {
        out.placeFile = value;
    } else if (name == "--plot") {
        out.plotFile = value;
    } else {
        out.dumpFile = value;
    }
    return {};
}

// Gives the FILE:LINE: form, such as "p.txt:3: reason". The name is escaped because it comes from
// the user and could hold a line break.
std::string lineError(const std::string& name, int line, const std::string& reason) {
    return printable(name) + ":" + std::to_string(line) + ": " + reason;
}

}  // namespace

// A refusal is one line: control characters of the user's text are shown as escapes.
std::string printable(std::string_view text) {
    std::string out;
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the test for values
        // below 0x20. As unsigned values they are copied unchanged, which keeps UTF-8 text
        // readable.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            // Room for the backslash, the x, two digits and the closing null: the byte 0x1B
            // becomes \x1b.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", byte);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

// Reads the arguments from left to right and stops at the first refusal, so out may then be partly
// filled. Checks that involve several options wait until the end, which makes the order of the
// options irrelevant to them.
std::string parseArgs(const std::vector<std::string>& args, Options& out) {
    std::set<std::string> given;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Only the first equals sign separates name and value, so --sweep=mutation=0:1:1 gives the
        // value "mutation=0:1:1". Without one, find returns npos and the name is the whole
        // argument.
        const std::size_t eq = arg.find('=');
        const std::string name = arg.substr(0, eq);
        const bool inlineValue = eq != std::string::npos;

        if (name == "--help" || name == "--version") {
            if (inlineValue) return name + ": takes no value";
            out.action = name == "--help" ? Options::Action::Help : Options::Action::Version;
            // Returns at once: later arguments are not read and the combination is not checked. A
            // bad option before --help is still refused.
            return {};
        }
        if (name == "--summary") {
            if (inlineValue) return name + ": takes no value";
            out.summary = true;
            continue;
        }
        if (!takesValue(name)) {
            if (arg.rfind("-", 0) == 0) return printable(name) + ": unknown option";
            return quoted(arg) + ": unexpected argument (options start with --)";
        }
        std::string value;
        if (inlineValue) {
            value = arg.substr(eq + 1);
        } else if (i + 1 < args.size()) {
            // The next argument is taken whatever it looks like, so --random -1 is reported as out
            // of range and not as an unknown option. Advancing i keeps it from being read again as
            // an option.
            value = args[++i];
        } else {
            return name + ": missing value";
        }
        if (auto error = applyValue(name, value, out); !error.empty()) return error;
        // Lets checkCombination tell an option that was given from a default: --mutation on leaves
        // the same value in out as no option at all.
        given.insert(name);
    }
    return checkCombination(out, given);
}

// Reads one placement a line and appends it to out. Blank lines and lines starting with # are
// skipped but still counted, so the numbers in messages match an editor's. On a refusal, the
// placements of the earlier lines remain in out.
std::string parsePlaceText(std::string_view text, const std::string& name,
                           std::vector<Placement>& out) {
    std::set<std::pair<int, int>> taken;
    // Cells already in out count as occupied too.
    for (const Placement& p : out) taken.insert({p.x, p.y});
    int lineNo = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // Steps over the line break. After a final line break pos equals the size and the loop
        // ends, so no extra empty line is seen; a last line without one is still read.
        pos = end + 1;
        ++lineNo;
        // Files with CRLF line ends would otherwise carry the carriage return into the kind, and
        // parseWhole would refuse it.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Only a # in the very first column makes a comment; after a space it is read as a field.
        if (!line.empty() && line.front() == '#') continue;

        std::vector<std::string_view> fields;
        std::size_t at = 0;
        while (at < line.size()) {
            at = line.find_first_not_of(" \t", at);
            if (at == std::string_view::npos) break;
            std::size_t stop = line.find_first_of(" \t", at);
            if (stop == std::string_view::npos) stop = line.size();
            fields.push_back(line.substr(at, stop - at));
            at = stop;
        }
        if (fields.empty()) continue;

        Placement p;
        if (fields.size() != 3 || !parseWhole(fields[0], p.x) || !parseWhole(fields[1], p.y) ||
            !parseWhole(fields[2], p.kind)) {
            return lineError(name, lineNo, "expected three whole numbers \"x y kind\"");
        }
        if (p.kind < 1 || p.kind > 3) {
            return lineError(name, lineNo, "kind " + std::to_string(p.kind) + " is outside 1..3");
        }
        const std::string where = "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
        if (!poko::inGrid(p.x, p.y)) {
            return lineError(name, lineNo,
                             "cell " + where + " is outside the grid -5..40 x -5..30");
        }
        // insert reports whether the cell was new, so one call both tests for a duplicate and
        // records the cell.
        if (!taken.insert({p.x, p.y}).second) {
            return lineError(name, lineNo, "cell " + where + " is already occupied");
        }
        out.push_back(p);
    }
    return {};
}

// Without --place this succeeds and changes nothing. It appends to options.placements, so loading
// the same file a second time would find its own cells occupied.
std::string loadPlaceFile(Options& options) {
    if (!options.placeFile) return {};
    const std::string& name = *options.placeFile;
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (!file) return "--place: cannot read " + quoted(name) + ": " + std::strerror(errno);
    std::string text;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    // fread returns 0 at the end of the file and on an error alike, and ferror tells them apart.
    // On Linux, for instance, a directory can be opened for reading but fails here.
    const bool failed = std::ferror(file) != 0;
    // Saved before fclose, which may overwrite errno.
    const int error = errno;
    std::fclose(file);
    if (failed) return "--place: cannot read " + quoted(name) + ": " + std::strerror(error);
    return parsePlaceText(text, name, options.placements);
}

// An explicit --random wins even next to a place file, so both can be combined, and --random 0
// gives an empty start.
int randomCount(const Options& options) {
    if (options.random) return *options.random;
    return options.placeFile ? 0 : 30;
}

// The kind is used as an index, so row 0 of the table is only a filler. An option replaces all
// four values of its kind at once. The swept values are not applied here.
std::array<int, 4> conditionsOf(const Options& options, int kind) {
    // The defaults of the world in percent; float(p) / 100 gives back exactly its defaults.
    static constexpr std::array<std::array<int, 4>, 4> kDefaults{
        {{0, 0, 0, 0}, {60, 50, 100, 70}, {100, 30, 50, 30}, {50, 100, 40, 60}}};
    return options.conditions[kind].value_or(kDefaults[kind]);
}

std::int64_t replicates(const Options& options) {
    return options.runs.value_or(1);
}

// With two sweeps of 3 and 2 values this is 6; without sweeps the product stays 1.
// checkCombination has already bounded the result for options read by parseArgs.
std::int64_t combinations(const Options& options) {
    std::int64_t n = 1;
    for (const Sweep& sweep : options.sweeps) n *= sweep.count();
    return n;
}

// Tests whether --runs was given, not its value: --runs 1 is a batch and gets a base seed,
// although hasRunColumn leaves its rows without the extra columns.
bool isBatch(const Options& options) {
    return options.runs || !options.sweeps.empty() || options.summary;
}

bool hasRunColumn(const Options& options) {
    return replicates(options) > 1 || !options.sweeps.empty();
}

// Needs loadPlaceFile to have run, or the listed turtles would not be counted. The place file
// cannot name a cell twice, so each turtle in the field takes exactly one free cell.
std::string checkPlacementRoom(const Options& options) {
    int free = kFieldCells;
    for (const Placement& p : options.placements) {
        // The grid is larger than the field, so a turtle may be placed outside the area, where it
        // takes no room from the random ones.
        if (poko::inArea(p.x, p.y)) --free;
    }
    const int wanted = randomCount(options);
    if (wanted > free) {
        return "--random: " + std::to_string(wanted) + " turtles do not fit in the " +
               std::to_string(free) + " free cells of the field";
    }
    return {};
}

// The ranges and defaults are written out by hand: a change to kMaxJobs, kMaxBatchRuns, the
// defaults in conditionsOf or the 30 in randomCount must be made here as well.
std::string usage() {
    return "usage: pokosim [options]\n"
           "Runs the turtle world without windows and prints one CSV row a day:\n"
           "  day,total,blue,red,yellow,food,growth,meteor\n"
           "\n"
           "  --days D               days to simulate after placement (default 1000)\n"
           "  --seed N               reproducible run with seed N (0..4294967295);\n"
           "                         without it the clock seeds the run\n"
           "  --place FILE           place the turtles listed in FILE, one \"x y kind\" a line\n"
           "  --random N             place N adults at random cells (0..875; default 30\n"
           "                         when --place is absent)\n"
           "  --blue AT,GR,MV,BIR    conditions of the blue kind, 0..100 each (60,50,100,70)\n"
           "  --red AT,GR,MV,BIR     conditions of the red kind (100,30,50,30)\n"
           "  --yellow AT,GR,MV,BIR  conditions of the yellow kind (50,100,40,60)\n"
           "  --mutation on|off      eggs may mutate into another kind (on)\n"
           "  --meteor on|off        meteors may strike after day 120 (on)\n"
           "  --dump FILE            write the final grids to FILE\n"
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
           "  --jobs J               run on J threads (1..1024; default one per core); the\n"
           "                         output is the same for every J\n"
           "  --summary              one row per run instead of the daily rows\n"
           "  --plot FILE.svg        draw the trend of a single run as an SVG chart\n"
           "\n"
           "With more than one run, or with --sweep, each daily row starts with the run\n"
           "number and the swept values: run,NAME...,day,total,...\n"
           "\n"
           "--summary columns, one row per run:\n"
           "  run,NAME...,seed,total,blue,red,yellow,blue_died,red_died,yellow_died,\n"
           "  strikes,mean_total,min_total\n"
           "  total..yellow are the final counts; KIND_died is the day (1..D, counted from\n"
           "  placement, not wrapped at 99999) from which that kind stayed at 0 to the end,\n"
           "  0 if it never had a turtle, empty if it is still alive; strikes counts meteor\n"
           "  strikes; mean_total and min_total are taken over the D + 1 rows of the run.\n"
           "With more than one run per combination a blank line and one row per\n"
           "combination follow:\n"
           "  NAME...,runs,total_mean,total_sd,blue_mean,blue_sd,red_mean,red_sd,\n"
           "  yellow_mean,yellow_sd,mean_total_mean,mean_total_sd,blue_died,red_died,\n"
           "  yellow_died\n"
           "  means and sample standard deviations (n - 1) of the final counts and of\n"
           "  mean_total, and the fraction of runs in which each kind died out.\n"
           "\n"
           "A progress line is shown on standard error when it is a terminal (and standard\n"
           "output is not). Ctrl-C stops a run or batch after its last complete row.\n"
           "\n"
           "A value may follow its option or be joined to it with '=' (--days=50).\n"
           "Exit status: 0 done, 1 output could not be written, 2 bad input,\n"
           "130 interrupted.\n";
}

// Ends with a line break because main prints it with fputs, which adds none.
std::string versionText() {
    return std::string("pokosim ") + poko::kVersion + "\n";
}

}  // namespace pokosim
