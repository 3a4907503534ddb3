// The program's entry: the command line, the language, default conditions, an empty world,
// then the first window.
#include <QApplication>
#include <QLocale>
#include <cstdio>

#include "app/application.h"
#include "app/commandline.h"
#include "app/game.h"
#include "ui/assets.h"
#include "ui/language.h"

namespace {

// Prints what the command line asks to print; -1 to go on, else the exit status.
int answer(const poko::CommandLine& line) {
    if (!line.error.isEmpty()) {
        std::fputs(qPrintable(line.error), stderr);
        return 2;
    }
    if (!line.output.isEmpty()) {
        std::fputs(qPrintable(line.output), stdout);
        return 0;
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    // Once before the window system starts, so that --help, --version and a wrong --lang need
    // no display; once after, when it has taken its own options out.
    QStringList raw;
    for (int i = 0; i < argc; ++i) raw << QString::fromLocal8Bit(argv[i]);
    if (const int status = answer(poko::readCommandLine(raw, true)); status >= 0) return status;

    QApplication app(argc, argv);
    const poko::CommandLine line = poko::readCommandLine(QApplication::arguments());
    if (const int status = answer(line); status >= 0) return status;
    const poko::Language language =
        line.language.value_or(poko::languageFor(QLocale::system().uiLanguages()));
    if (const QString error = poko::useLanguage(language); !error.isEmpty())
        std::fprintf(stderr, "pokopoko: %s\n", qPrintable(error));

    poko::prepareApplication(app);

    app.setWindowIcon(QIcon(QPixmap::fromImage(poko::Assets::get().icon)));

    // The one game of this process: default conditions, an empty field, then the start
    // screen. The help document is compiled in; the help window finds it by itself.
    auto game = std::make_unique<poko::Game>(poko::Assets::get());
    QObject::connect(game.get(), &poko::Game::finished, &app, &QApplication::quit);
    if (line.open.isEmpty()) {
        game->showStart();
    } else if (const QString error = game->openFromCommandLine(line); !error.isEmpty()) {
        // The start screen shows the same reason in a message box.
        std::fprintf(stderr, "pokopoko: %s\n", qPrintable(error));
    }
    return app.exec();
}
