// pokosim's own words: the help of a run and of merge, the version, and merge's arguments.
#include "pokosim/commandline.h"

#include "play/rules.h"
#include "runs/options.h"
#include "sim/version.h"
#include "sim/world.h"

namespace pokosim {
namespace {

using poko::Outcome;

// The number of cells in the area. Its one use is the upper bound of --random in the help, so that
// bound follows kAreaW and kAreaH when they change.
constexpr int kFieldCells = poko::kAreaW * poko::kAreaH;

// A kind's default conditions as the help shows them: "60,50,100,70".
std::string defaultsText(int kind) {
    // The index is not checked: kind must be one the table holds. usage passes 1 for blue, 2 for
    // red and 3 for yellow.
    const auto& c = poko::kDefaultConditions[kind];
    // The order is the one the help names beside it, AT,GR,MV,BIR, so the text shown can be typed
    // back as the value of --blue, --red or --yellow.
    return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]) + "," +
           std::to_string(c[3]);
}

}  // namespace

// Builds the whole help as one string that ends in a line break; main writes it with fputs, which
// adds none, and exits with 0.
std::string usage() {
    // The defaults shown are those the options start from.
    const Options defaults;
    // std::to_string would show a switch as 1 or 0; the help offers on and off, so the default is
    // shown in those words.
    const auto onOff = [](bool on) { return std::string(on ? "on" : "off"); };
    // Neighbouring literals are joined before any + applies, so the first + adds a std::string to
    // one long literal and the rest of the chain is a std::string. A number must go through
    // std::to_string: a bare int added to that first literal would compile, but move the pointer
    // instead of printing the number. Defaults, the cell count and the largest scale come from the
    // code; the other limits, the column lists and the exit statuses are plain text to be changed
    // by hand. The last three statuses are 128 plus the signal, as main returns them: SIGHUP 1
    // gives 129, SIGINT 2 gives 130, SIGTERM 15 gives 143.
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

// The line break is part of the text, since main prints it with fputs.
std::string versionText() {
    return std::string("pokosim ") + poko::kVersion + "\n";
}

// Reads the arguments once from left to right and fills out on the way, so after a failure out
// keeps what came before the bad argument; main then refuses and uses none of it. The word "merge"
// itself must already be removed. For example --combos c.csv a -- -b sets combosFile to c.csv and
// files to a and -b.
Outcome parseMergeArgs(const std::vector<std::string>& args, MergeOptions& out) {
    // True until the first "--". After it every argument is a file name, even "--summary" or a
    // second "--".
    bool options = true;
    // Counted by index because --combos in its separate form also consumes the argument after it.
    for (std::size_t i = 0; i < args.size(); ++i) {
        // The reference stays on the option when i moves on to its value below, so the later test
        // of arg still tells the two forms of --combos apart.
        const std::string& arg = args[i];
        if (options && arg == "--") {
            options = false;
        } else if (options && arg == "--summary") {
            out.summary = true;
        } else if (options && (arg == "--combos" || arg.rfind("--combos=", 0) == 0)) {
            // Only the separate form moves i. With the arguments a --combos, i goes from 1 to 2,
            // which is the size, and the value is missing. Whatever follows is taken as the name,
            // even if it starts with "-".
            if (arg == "--combos" && ++i == args.size())
                return Outcome::fail("merge: --combos: missing value");
            // "--combos=" has 9 characters, so "--combos=c.csv" leaves "c.csv" and any later '='
            // stays in the name.
            const std::string name = arg == "--combos" ? args[i] : arg.substr(9);
            // Reached by "--combos=" with nothing behind it as well as by an empty separate
            // argument.
            if (name.empty()) return Outcome::fail("merge: --combos: empty file name");
            // A repeated --combos replaces the earlier name. main opens a file only if this was
            // set.
            out.combosFile = name;
        } else if (options && arg == "--help") {
            out.help = true;
            // Ends the reading at once, so help needs no shard files and nothing after it is
            // checked. A bad argument before --help is still refused.
            return {};
        } else if (options && arg.rfind("-", 0) == 0 && arg != "-") {
            // rfind with position 0 looks only at the start of the argument. A lone "-" passes on
            // as a file name, while "--summary=x" matches no option above and ends here.
            return Outcome::fail("merge: " + printable(arg) + ": unknown option");
        } else {
            // Names keep the order given, and repeats are not looked for here: main hands the list
            // to checkDistinct before anything is opened.
            out.files.push_back(arg);
        }
    }
    // Tested after the loop because files and options may be mixed; "--summary" or "--" alone ends
    // up here.
    if (out.files.empty()) return Outcome::fail("merge: no shard files given");
    return {};
}

// Plain text without computed values: the option names in it must be kept the same as those
// parseMergeArgs compares with. main prints it when help is set, before it looks at any file.
std::string mergeUsage() {
    return "usage: pokosim merge [--summary] [--combos FILE] [--] FILE...\n"
           "Puts the outputs of pokosim --shard I/N back together: the files, in any order,\n"
           "must be every shard of one batch, each whole and each once. Prints exactly what\n"
           "the batch prints unsharded; with --summary, the summary rows and statistics\n"
           "computed from shards of daily rows; with --combos FILE, the statistics of each\n"
           "combination in FILE (see pokosim --help). Every value and the digest closing each\n"
           "shard are checked before anything is printed: a shard changed after pokosim\n"
           "wrote it is refused. Each file is read once, so pipes serve; -- ends the\n"
           "options, for files whose names start with '-'.\n";
}

}  // namespace pokosim
