// Command line of the game, read with QCommandLineParser; its texts are for a terminal and stay
// in English, like pokosim's.
#include "app/commandline.h"

#include <QCommandLineParser>

#include "play/steppace.h"
#include "sim/version.h"

namespace poko {

// Turns the argument list into a CommandLine by a fixed series of checks: help, version, syntax,
// language, then the options that go with a saved world. The first check that has something to
// print fills `output` or `error` and returns at once, so the fields after it keep their defaults.
// With `beforeWindowSystem` set, unknown options and loose words are let through, and the result
// may lack a file that a later call on the cleaned list would find.
CommandLine readCommandLine(const QStringList& arguments, bool beforeWindowSystem) {
    // The usage text is written out here: the parser's own asks the application for the
    // program's file name, which does not exist yet when this runs before the window system.
    QCommandLineParser parser;
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, {});
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, {});
    const QCommandLineOption lang(QStringLiteral("lang"), {}, QStringLiteral("ja|en"));
    const QCommandLineOption open(QStringLiteral("open"), {}, QStringLiteral("FILE"));
    const QCommandLineOption mini(QStringLiteral("mini"), {});
    const QCommandLineOption speed(QStringLiteral("speed"), {}, QStringLiteral("N"));
    const QCommandLineOption run(QStringLiteral("run"), {});
    parser.addOptions({help, version, lang, open, mini, speed, run});

    CommandLine line;
    // parse() only reports failure, where process() would print and exit by itself; the result is
    // kept so that help and version can be answered first.
    const bool parsed = parser.parse(arguments);
    const QString program = QStringLiteral("pokopoko");
    // Tested before `parsed`, so `--help` together with a mistyped option still prints the help.
    if (parser.isSet(help)) {
        line.output = QStringLiteral(
            "Usage: pokopoko [options] [FILE]\n"
            "Pokopoko Donta: place thirty turtles of three kinds on a field of grass and watch\n"
            "their world.\n"
            "\n"
            "Options:\n"
            "  --lang ja|en   language of the windows: Japanese or English; by default the\n"
            "                 environment's (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), Japanese\n"
            "                 for Japanese and for the C or POSIX locale, else English\n"
            "  --open FILE    skip the start screen and show the world saved in FILE (.poko)\n"
            "                 on the board, as File > Open does; FILE alone does the same\n"
            "  --mini         with a FILE: on the mini board instead of the standard one\n"
            "  --speed N      with a FILE: the speed setting, 1 (fastest) to 10; default 5\n"
            "  --run          with a FILE: start time at once, as the Start button does\n"
            "  -h, --help     show this help and exit\n"
            "  -v, --version  show the version and exit\n");
        return line;
    }
    if (parser.isSet(version)) {
        line.output =
            program + QLatin1Char(' ') + QString::fromLatin1(kVersion) + QLatin1Char('\n');
        return line;
    }
    const bool unknownOptions = !parser.unknownOptionNames().isEmpty();
    // Tolerance needs an unknown option: a known option lacking its value, with nothing unknown
    // beside it, is an error in both modes.
    if (!parsed && !(beforeWindowSystem && unknownOptions)) {
        line.error = program + QStringLiteral(": ") + parser.errorText() +
                     QStringLiteral("\nTry 'pokopoko --help'.\n");
        return line;
    }
    if (parser.isSet(lang)) {
        const QString value = parser.value(lang);
        line.language = languageNamed(value);
        if (!line.language) {
            line.error = program + QStringLiteral(": --lang takes ja or en, not '") + value +
                         QStringLiteral("'\n");
            return line;
        }
    }
    // Empty both when --open is absent and when it is given an empty name; the last check tells
    // the two apart with isSet.
    line.open = parser.value(open);
    // The number is cast to BoardSize when the board is opened, so it must match that enum's
    // order.
    line.board = parser.isSet(mini) ? 1 : 0;
    line.run = parser.isSet(run);
    if (parser.isSet(speed)) {
        const QString value = parser.value(speed);
        bool number = false;
        const int n = value.toInt(&number);
        // toInt clears `number` for text such as "2x" and for values too large for an int; 0
        // converts but is outside 1 to 10.
        if (!number || !validSpeed(n)) {
            line.error = program + QStringLiteral(": --speed takes 1 to 10, not '") + value +
                         QStringLiteral("'\n");
            return line;
        }
        line.speed = n;
    }
    // A file named alone is opened as with --open: the desktop opens a world that way. Before
    // the window system has taken its options out, a word may be the value of one of them.
    const QStringList words = parser.positionalArguments();
    if (!beforeWindowSystem && !words.isEmpty()) {
        if (words.size() > 1 || parser.isSet(open)) {
            // Names the last word: both `a.poko b.poko` and `--open a.poko b.poko` complain about
            // b.poko.
            line.error = program + QStringLiteral(": unexpected argument '") + words.back() +
                         QStringLiteral("'\nTry 'pokopoko --help'.\n");
            return line;
        }
        line.open = words.front();
    }
    // Early on, `--mini world.poko` has left `open` empty because the word was not taken as a
    // file; the error waits until words can be trusted as files.
    if (line.open.isEmpty() && !(beforeWindowSystem && !words.isEmpty()) &&
        (parser.isSet(open) || parser.isSet(mini) || parser.isSet(speed) || parser.isSet(run))) {
        // Only one option is named, in this order and not as typed: `--run --speed 3` reports
        // --speed.
        const QString used = parser.isSet(open)    ? QStringLiteral("--open")
                             : parser.isSet(mini)  ? QStringLiteral("--mini")
                             : parser.isSet(speed) ? QStringLiteral("--speed")
                                                   : QStringLiteral("--run");
        line.error = program + QStringLiteral(": ") + used +
                     (used == QStringLiteral("--open") ? QStringLiteral(" needs a file name\n")
                                                       : QStringLiteral(" needs --open FILE\n"));
        return line;
    }
    return line;
}

}  // namespace poko
