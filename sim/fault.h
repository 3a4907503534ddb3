// Why a saved world or the world itself was refused: a reason and the values it names, so that
// every face words it in its own language (pokosim in English, the game through its translations).
#pragma once

#include <cstdint>
#include <string>

namespace poko {

struct Fault {
    enum class Reason : std::uint8_t {
        // The file as a whole. `error` holds the errno of the call that failed.
        Folder,          // a folder, not a file
        NotRegularFile,  // a pipe, a device or a socket: not read, it could block for ever
        CannotOpen,
        CannotRead,
        CannotCreate,
        CannotWrite,
        CannotKeepPermissions,  // the new file could not take the mode of the one it replaces
        TooLarge,               // value: its bytes
        Empty,                  //
        NotSavedWorld,          //
        Truncated,              // value: its bytes, hi: the bytes of a whole file
        NewerFormat,            // value: the file's format, hi: the newest this version reads
        UnknownFormat,          // value: the file's format
        TrailingBytes,          // value: bytes past the end of the world
        Damaged,                // the checksum does not match
        // The world inside. `subject` (with `x`, `y`) names the value.
        OutOfRange,         // value is outside lo..hi
        NotMultiple,        // value is not a multiple of hi
        NotWhole,           // value has a fraction where only whole numbers can be
        Miscounted,         // value where the field gives lo
        OutsideCount,       // value where the field allows lo..hi
        PlacingAfterStart,  // saved while placing, but on day `value`
        PlacingInStrike,    // saved while placing, but inside a meteor strike
        ImpactWithoutStrike,
        NotATurtle,  // a cell holds `value`, no cell byte of the world
        DoneBitLeft,
    };
    // What the values of a world fault belong to. Cells and grids name x and y, a History value
    // its series (x) and column (y), the rest of the kind in x (1 blue, 2 red, 3 yellow).
    enum class Subject : std::uint8_t {
        None,
        Cell,
        StageTimer,
        Grass,
        History,
        Aggressiveness,
        Gregariousness,
        Activity,
        EggLaying,
        KindCount,
        MutationSwitch,
        MeteorSwitch,
        DayCount,
        Population,
        Food,
        GrassGrowth,
        GraphOrigin,
        HistoryColumn,
        GraphDrawn,
        PlacingFlag,
        MeteorFrame,
        ImpactColumn,
        ImpactRow,
        RandomMode,
        RandomPosition,
    };

    Reason reason = Reason::Damaged;
    Subject subject = Subject::None;
    int x = 0;
    int y = 0;
    // Numbers written plainly as they are shown: "-32768", "1.5", "0".
    std::string value, lo, hi;
    int error = 0;

    static Fault of(Reason reason) {
        Fault f;
        f.reason = reason;
        return f;
    }
    static Fault system(Reason reason, int error);
    static Fault count(Reason reason, long long value, long long hi = 0);
    static Fault outOfRange(Subject subject, long long value, long long lo, long long hi, int x = 0,
                            int y = 0);
    static Fault fractionOutOfRange(Subject subject, float value, float lo, float hi, int x = 0);
    static Fault about(Reason reason, Subject subject, long long value, long long lo = 0,
                       long long hi = 0, int x = 0, int y = 0);
};

// A number as a person writes it: whole numbers without a point, fractions in their shortest
// exact form (0.7f is "0.7", not "0.699999988").
std::string plainNumber(long long value);
std::string plainNumber(float value);
// The shortest text of a finite float by the library's formatted printing alone: what
// std::to_chars gives (the fewest digits that read back, fixed or scientific, whichever is
// shorter). plainNumber's conversion where the standard library has no shortest to_chars.
std::string shortestText(float value);

// The fault in English, one line, without the file name: pokosim's and the tools' wording.
std::string describe(const Fault& fault);
// The value a fault names in English: "red activity", "stage timer in (40, -5)".
std::string describeSubject(const Fault& fault);

}  // namespace poko
