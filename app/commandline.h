// The game's command line: --lang ja|en, a saved world to open and run, --help and --version.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "ui/language.h"

namespace poko {

struct CommandLine {
    std::optional<Language> language;  // --lang; nothing: the environment's language
    QString open;                      // --open: a saved world to show at once; empty: none
    int board = 0;                     // --mini: 1, the mini board; else the standard one
    std::optional<int> speed;          // --speed 1..10: the speed window's setting
    bool run = false;                  // --run: time starts at once, as the Start button does
    QString output;                    // --help or --version: print this and stop
    QString error;                     // a mistake of the user's: print this and stop, status 2
};

// Reads the arguments, the program's name first. The window system takes its own options
// (-platform, -display, ...) out of the list only once it has started; before that,
// `beforeWindowSystem` lets unknown options pass, so that --help, --version and a wrong
// --lang are answered without a display.
CommandLine readCommandLine(const QStringList& arguments, bool beforeWindowSystem = false);

}  // namespace poko
