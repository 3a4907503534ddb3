// The English wording of faults, as pokosim and the tools print them.
#include "sim/fault.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace poko {

// Builds Fault records and turns them into one-line English texts. The factories start from of(),
// which sets the reason, and store numbers as text through plainNumber, so describe only joins
// strings and need not know whether a value was whole or fractional. describe first asks
// describeSubject for the name of the value at fault, then picks the sentence by reason. What
// value, lo and hi mean depends on that reason, so a factory call and its case in describe must
// agree.
Fault Fault::system(Reason reason, int error) {
    Fault f = of(reason);
    f.error = error;
    return f;
}

// Without an upper number, hi becomes "0" rather than empty, while lo stays empty. Only the
// wordings that use hi, such as Truncated, need the caller to pass it.
Fault Fault::count(Reason reason, long long value, long long hi) {
    Fault f = of(reason);
    f.value = plainNumber(value);
    f.hi = plainNumber(hi);
    return f;
}

Fault Fault::outOfRange(Subject subject, long long value, long long lo, long long hi, int x,
                        int y) {
    return about(Reason::OutOfRange, subject, value, lo, hi, x, y);
}

// Takes floats so that the fraction survives into the text, which the whole-number factories would
// cut off. Activity 1.5 with bounds 0 and 1 and x = 2 reads "red activity 1.5 is outside 0..1".
Fault Fault::fractionOutOfRange(Subject subject, float value, float lo, float hi, int x) {
    Fault f = of(Reason::OutOfRange);
    f.subject = subject;
    f.x = x;
    f.value = plainNumber(value);
    f.lo = plainNumber(lo);
    f.hi = plainNumber(hi);
    return f;
}

// The caller must put each number where the wording of its reason looks for it: Miscounted reads
// the recounted number from lo, NotMultiple the divisor from hi, and NotATurtle uses value alone.
Fault Fault::about(Reason reason, Subject subject, long long value, long long lo, long long hi,
                   int x, int y) {
    Fault f = of(reason);
    f.subject = subject;
    f.x = x;
    f.y = y;
    f.value = plainNumber(value);
    f.lo = plainNumber(lo);
    f.hi = plainNumber(hi);
    return f;
}

std::string plainNumber(long long value) {
    return std::to_string(value);
}

std::string plainNumber(float value) {
    // These must go before the conversion: shortestText looks for the "e" of an exponent, which
    // the printed forms of infinity and not-a-number lack.
    if (std::isnan(value)) return "not a number";
    if (std::isinf(value)) return value > 0 ? "infinity" : "minus infinity";
#if defined(__EMSCRIPTEN__)
    // The web build's standard library has no shortest conversion of a float.
    return shortestText(value);
#else
    char text[64];
    // to_chars writes no terminating zero, so the string is built from the start and the returned
    // end. The shortest form of a float is far shorter than the 64 characters given.
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
#endif
}

std::string shortestText(float value) {
    // The fewest significant digits that read back as the same float, correctly rounded.
    char sci[32];
    // Nine significant digits identify any finite float, so the loop finds a match by its last
    // round. The precision is digits - 1 because %e prints one digit before the point: 0.7f
    // already matches at "7e-01".
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(value));
        if (std::strtof(sci, nullptr) == value) break;
    }
    std::string s = sci;
    // The sign is set aside so that the positions below count digits only. Negative zero keeps its
    // sign and comes out as "-0".
    const bool negative = s[0] == '-';
    if (negative) s.erase(0, 1);
    const std::size_t e = s.find('e');
    const int exponent = std::atoi(s.c_str() + e + 1);
    std::string d;  // the significant digits
    // Gathers the digits without the point, so 12.5, printed as "1.25e+01", gives "125" with
    // exponent 1. Stripping zeros leaves at least one digit, which is what zero itself needs.
    for (std::size_t i = 0; i < e; ++i)
        if (s[i] != '.') d += s[i];
    while (d.size() > 1 && d.back() == '0') d.pop_back();
    const int n = static_cast<int>(d.size());
    // Scientific as to_chars writes it, and fixed; the shorter wins, fixed on a tie.
    std::string scientific = d.substr(0, 1) + (n > 1 ? "." + d.substr(1) : "");
    char tail[16];
    // The exponent has a sign and at least two digits, as in "1e+05"; the padding counts when the
    // lengths are compared.
    std::snprintf(tail, sizeof tail, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    scientific += tail;
    std::string fixed;
    if (exponent >= n - 1) {
        // A whole number: of the texts as short, the one nearest the value, its own digits.
        char whole[64];
        // Padding the short digits with zeros could give another number: 134217728 has the
        // shortest digits 13421773, which would become 134217730. The largest float has 39 digits
        // before the point, so the buffer holds it.
        std::snprintf(whole, sizeof whole, "%.0f", std::fabs(static_cast<double>(value)));
        fixed = whole;
    } else if (exponent >= 0) {
        // The point falls inside the digits: "125" with exponent 1 splits into "12" and "5",
        // giving "12.5".
        fixed = d.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
                d.substr(static_cast<std::size_t>(exponent + 1));
    } else {
        // A negative exponent puts -exponent - 1 zeros after the point: "5" with exponent -2
        // becomes "0.05".
        fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + d;
    }
    // Both texts lack the sign, so it cannot sway the choice. 10000 ties with "1e+04" at five
    // characters and stays fixed, while 100000 is longer than "1e+05" and gives way to it.
    const std::string& text = fixed.size() <= scientific.size() ? fixed : scientific;
    return negative ? "-" + text : text;
}

namespace {

std::string at(int x, int y) {
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

std::string kindName(int kind) {
    static constexpr std::array<const char*, 4> kNames{"", "blue", "red", "yellow"};
    // The range is tested before the array is indexed. Any other number is shown as it is, so a
    // fault whose x was left at 0 reads "kind 0".
    return kind >= 1 && kind <= 3 ? kNames[static_cast<std::size_t>(kind)]
                                  : "kind " + std::to_string(kind);
}

std::string systemError(int error) {
    // An error of 0 means that no errno was recorded; strerror would word it as if nothing had
    // failed.
    return error ? std::strerror(error) : "unknown error";
}

}  // namespace

std::string describeSubject(const Fault& f) {
    using S = Fault::Subject;
    switch (f.subject) {
        case S::None:
            return "the world";
        case S::Cell:
            return "cell " + at(f.x, f.y);
        case S::StageTimer:
            return "stage timer in " + at(f.x, f.y);
        case S::Grass:
            return "grass in " + at(f.x, f.y);
        case S::History:
            return "history series " + std::to_string(f.x) + " column " + std::to_string(f.y);
        case S::Aggressiveness:
            return kindName(f.x) + " aggressiveness";
        case S::Gregariousness:
            return kindName(f.x) + " gregariousness";
        case S::Activity:
            return kindName(f.x) + " activity";
        case S::EggLaying:
            return kindName(f.x) + " egg-laying rate";
        case S::KindCount:
            return kindName(f.x) + " count";
        case S::MutationSwitch:
            return "mutation switch";
        case S::MeteorSwitch:
            return "meteor switch";
        case S::DayCount:
            return "day count";
        case S::Population:
            return "population";
        case S::Food:
            return "food";
        case S::GrassGrowth:
            return "grass growth";
        case S::GraphOrigin:
            return "graph origin";
        case S::HistoryColumn:
            return "history column of the day";
        case S::GraphDrawn:
            return "graph columns drawn";
        case S::PlacingFlag:
            return "placing flag";
        case S::MeteorFrame:
            return "meteor frame";
        case S::ImpactColumn:
            return "impact column";
        case S::ImpactRow:
            return "impact row";
        case S::RandomMode:
            return "random mode";
        case S::RandomPosition:
            return "random stream position";
    }
    // Reached only by a number that is none of the enumerators. Having no default label in the
    // switch lets a compiler warn when a new subject lacks its case.
    return "the world";
}

std::string describe(const Fault& f) {
    using R = Fault::Reason;
    const std::string subject = describeSubject(f);
    switch (f.reason) {
        case R::Folder:
            return "a folder, not a file";
        case R::NotRegularFile:
            return "not a regular file";
        case R::CannotOpen:
            return "cannot open: " + systemError(f.error);
        case R::CannotRead:
            return "cannot read: " + systemError(f.error);
        case R::CannotCreate:
            return "cannot create: " + systemError(f.error);
        case R::CannotWrite:
            return "cannot write: " + systemError(f.error);
        case R::CannotKeepPermissions:
            return "cannot give it the permissions of the file it replaces: " +
                   systemError(f.error);
        case R::TooLarge:
            return f.value + " bytes, larger than any saved world";
        case R::Empty:
            return "empty, not a saved world";
        case R::NotSavedWorld:
            return "not a saved world";
        case R::Truncated:
            return "truncated: " + f.value + " of " + f.hi + " bytes";
        case R::NewerFormat:
            return "saved by a newer version in format " + f.value +
                   "; this version reads format " + f.hi;
        case R::UnknownFormat:
            return "unknown format " + f.value;
        case R::TrailingBytes:
            // The number is already text, so the singular is chosen by comparing with "1".
            return f.value + (f.value == "1" ? " byte" : " bytes") +
                   " too many after the end of the world";
        case R::Damaged:
            return "checksum mismatch: the file is damaged";
        case R::OutOfRange:
            return subject + " " + f.value + " is outside " + f.lo + ".." + f.hi;
        case R::NotMultiple:
            return subject + " " + f.value + " is not a multiple of " + f.hi;
        case R::NotWhole:
            return subject + " " + f.value + " is not a whole number";
        // Here value is what the world has recorded and lo what a recount found: "blue count 12,
        // the field has 11".
        case R::Miscounted:
            return "the world breaks its rules: " + subject + " " + f.value + ", the field has " +
                   f.lo;
        case R::OutsideCount:
            return "the world breaks its rules: " + subject + " " + f.value +
                   ", the field allows " + f.lo + ".." + f.hi;
        case R::PlacingAfterStart:
            return "saved during placement, but on day " + f.value;
        case R::PlacingInStrike:
            return "saved during placement, but inside a meteor strike";
        case R::ImpactWithoutStrike:
            return "impact square given without a strike";
        case R::NotATurtle:
            return "the world breaks its rules: " + subject + " holds " + f.value +
                   ", which is no cell of the world";
        case R::DoneBitLeft:
            // Takes the place straight from x and y, so the text does not depend on the subject
            // being set.
            return "the world breaks its rules: done bit left in " + at(f.x, f.y);
    }
    return "the world breaks its rules";
}

}  // namespace poko
