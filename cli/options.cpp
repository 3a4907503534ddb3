// Reading command lines: every refusal names its option and says what is wrong, on one line.
#include "cli/options.h"

#include <charconv>
#include <cstdint>
#include <cstdio>

namespace cli {
namespace {

using poko::Outcome;

// A whole number: an optional minus sign and digits, nothing else.
template <typename T>
bool parseWhole(std::string_view text, T& value) {
    // An empty text is refused before *first is read, since there is no character to look at.
    if (text.empty()) return false;
    const char* first = text.data();
    const char* last = first + text.size();
    if (*first == '+') return false;
    auto [ptr, ec] = std::from_chars(first, last, value);
    // from_chars stops at the first character it cannot use, so "12x" gives no error but leaves
    // ptr at the x; the test against last refuses it. A number too large for T fails through ec.
    return ec == std::errc() && ptr == last;
}

}  // namespace

// Reads into a long long first and narrows only after the range test, so -1 for an unsigned option
// is refused instead of wrapping round. On a refusal value keeps what it held.
template <typename T>
Outcome parseRanged(std::string_view name, std::string_view text, T lo, T hi, T& value) {
    long long wide = 0;
    bool tooBig = false;
    if (!parseWhole(text, wide)) {
        // Digits that do not fit are a number out of range, not garbage.
        std::string_view digits = text.substr(!text.empty() && text[0] == '-' ? 1 : 0);
        // Twenty nines do not fit a long long but are all digits, so they count as out of range;
        // "-" alone or "1a" is not a whole number.
        tooBig =
            !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
        if (!tooBig)
            return Outcome::fail(std::string(name) + ": not a whole number: " + quoted(text));
    }
    // After an overflow wide is still 0, which may lie within lo..hi, so the flag has to be tested
    // as well.
    if (tooBig || wide < static_cast<long long>(lo) || wide > static_cast<long long>(hi)) {
        return Outcome::fail(std::string(name) + ": " + std::string(text) + " is out of range " +
                             std::to_string(lo) + ".." + std::to_string(hi));
    }
    value = static_cast<T>(wide);
    return {};
}

// The template's body is in this source file, so a caller elsewhere can link only with the types
// instantiated here; a further type needs its own line.
template Outcome parseRanged<int>(std::string_view, std::string_view, int, int, int&);
template Outcome parseRanged<std::int64_t>(std::string_view, std::string_view, std::int64_t,
                                           std::int64_t, std::int64_t&);
template Outcome parseRanged<std::uint32_t>(std::string_view, std::string_view, std::uint32_t,
                                            std::uint32_t, std::uint32_t&);

// A refusal is one line: control characters of the user's text are shown as escapes.
std::string printable(std::string_view text) {
    std::string out;
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up are negative and would pass for control
        // characters; as unsigned they reach the last branch and UTF-8 text stays whole.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            // Four characters and the terminating zero: byte 0x1B becomes \x1b.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", byte);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

std::string quoted(std::string_view text) {
    return "'" + printable(text) + "'";
}

// Options are applied as they are read, so those before a refused one have already taken effect
// when the refusal returns.
Outcome scanOptions(const std::vector<std::string>& args, std::span<const OptionSpec> known,
                    const OptionHandler& apply) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // "--" ends the options; none of these command lines takes anything after them.
        if (arg == "--") {
            if (i + 1 < args.size())
                return Outcome::fail(quoted(args[i + 1]) + ": unexpected argument");
            break;
        }
        const std::size_t eq = arg.find('=');
        // Only the first '=' splits: "--a=b=c" gives the name "--a" and the value "b=c". Without
        // one, eq is npos and substr takes the whole argument.
        const std::string name = arg.substr(0, eq);
        const bool inlineValue = eq != std::string::npos;
        const OptionSpec* match = nullptr;
        for (const OptionSpec& s : known) {
            if (s.name == name) match = &s;
        }
        if (!match) {
            if (arg.rfind("-", 0) == 0) return Outcome::fail(printable(name) + ": unknown option");
            return Outcome::fail(quoted(arg) + ": unexpected argument (options start with --)");
        }
        std::string value;
        if (!match->valued) {
            if (inlineValue) return Outcome::fail(name + ": takes no value");
        } else if (inlineValue) {
            value = arg.substr(eq + 1);
        } else if (i + 1 < args.size()) {
            // The next argument is taken whatever it looks like, so a negative number works as a
            // value; the increment keeps the loop from reading it again as an option.
            value = args[++i];
        } else {
            return Outcome::fail(name + ": missing value");
        }
        bool stop = false;
        if (auto r = apply(name, value, stop); !r) return r;
        if (stop) break;
    }
    return {};
}

}  // namespace cli
