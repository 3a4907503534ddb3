// Reading pokosim's options and place files: every refusal names its option or line.
#include "tools/pokosim/options.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <set>
#include <utility>

#include "sim/world.h"

namespace pokosim {
namespace {

constexpr int kFieldCells = poko::kAreaW * poko::kAreaH;

// A whole number: an optional minus sign and digits, nothing else.
template <typename T>
bool parseWhole(std::string_view text, T& value) {
    if (text.empty()) return false;
    const char* first = text.data();
    const char* last = first + text.size();
    if (*first == '+') return false;
    auto [ptr, ec] = std::from_chars(first, last, value);
    return ec == std::errc() && ptr == last;
}

std::string quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

template <typename T>
std::string parseRanged(std::string_view name, std::string_view text, T lo, T hi, T& value) {
    long long wide = 0;
    bool tooBig = false;
    if (!parseWhole(text, wide)) {
        // Digits that do not fit are a number out of range, not garbage.
        std::string_view digits = text.substr(!text.empty() && text[0] == '-' ? 1 : 0);
        tooBig =
            !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
        if (!tooBig) return std::string(name) + ": not a whole number: " + quoted(text);
    }
    if (tooBig || wide < static_cast<long long>(lo) || wide > static_cast<long long>(hi)) {
        return std::string(name) + ": " + std::string(text) + " is out of range " +
               std::to_string(lo) + ".." + std::to_string(hi);
    }
    value = static_cast<T>(wide);
    return {};
}

std::string parseConditions(std::string_view name, std::string_view text, std::array<int, 4>& out) {
    std::size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        std::size_t comma = text.find(',', start);
        const bool lastField = i == 3;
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

bool takesValue(std::string_view name) {
    static const std::set<std::string_view> valued{"--days",   "--seed", "--place",  "--random",
                                                   "--blue",   "--red",  "--yellow", "--mutation",
                                                   "--meteor", "--dump"};
    return valued.count(name) != 0;
}

std::string applyValue(std::string_view name, const std::string& value, Options& out) {
    if (name == "--days") {
        return parseRanged<std::int64_t>(name, value, 0, INT64_MAX, out.days);
    }
    if (name == "--seed") {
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
    if (value.empty()) return std::string(name) + ": empty file name";
    if (name == "--place") {
        out.placeFile = value;
    } else {
        out.dumpFile = value;
    }
    return {};
}

std::string lineError(const std::string& name, int line, const std::string& reason) {
    return name + ":" + std::to_string(line) + ": " + reason;
}

}  // namespace

std::string parseArgs(const std::vector<std::string>& args, Options& out) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const std::size_t eq = arg.find('=');
        const std::string name = arg.substr(0, eq);
        const bool inlineValue = eq != std::string::npos;

        if (name == "--help" || name == "--version") {
            if (inlineValue) return name + ": takes no value";
            out.action = name == "--help" ? Options::Action::Help : Options::Action::Version;
            return {};
        }
        if (!takesValue(name)) {
            if (arg.rfind("-", 0) == 0) return name + ": unknown option";
            return quoted(arg) + ": unexpected argument (options start with --)";
        }
        std::string value;
        if (inlineValue) {
            value = arg.substr(eq + 1);
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            return name + ": missing value";
        }
        if (auto error = applyValue(name, value, out); !error.empty()) return error;
    }
    return {};
}

std::string parsePlaceText(std::string_view text, const std::string& name,
                           std::vector<Placement>& out) {
    std::set<std::pair<int, int>> taken;
    for (const Placement& p : out) taken.insert({p.x, p.y});
    int lineNo = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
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
        if (!taken.insert({p.x, p.y}).second) {
            return lineError(name, lineNo, "cell " + where + " is already occupied");
        }
        out.push_back(p);
    }
    return {};
}

std::string loadPlaceFile(Options& options) {
    if (!options.placeFile) return {};
    const std::string& name = *options.placeFile;
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (!file) return "--place: cannot read " + quoted(name) + ": " + std::strerror(errno);
    std::string text;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    const bool failed = std::ferror(file) != 0;
    const int error = errno;
    std::fclose(file);
    if (failed) return "--place: cannot read " + quoted(name) + ": " + std::strerror(error);
    return parsePlaceText(text, name, options.placements);
}

int randomCount(const Options& options) {
    if (options.random) return *options.random;
    return options.placeFile ? 0 : 30;
}

std::string checkPlacementRoom(const Options& options) {
    int free = kFieldCells;
    for (const Placement& p : options.placements) {
        if (poko::inArea(p.x, p.y)) --free;
    }
    const int wanted = randomCount(options);
    if (wanted > free) {
        return "--random: " + std::to_string(wanted) + " turtles do not fit in the " +
               std::to_string(free) + " free cells of the field";
    }
    return {};
}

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
           "A value may follow its option or be joined to it with '=' (--days=50).\n"
           "Exit status: 0 done, 1 output could not be written, 2 bad input.\n";
}

std::string versionText() {
    return std::string("pokosim ") + POKO_VERSION + "\n";
}

}  // namespace pokosim
