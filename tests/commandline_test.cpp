// The game's command line: --lang, --help and --version, read before and after the window
// system takes its own options, and the real program answering without a display.
#include "app/commandline.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include "sim/version.h"

namespace poko {
namespace {

QStringList args(const char* words) {
    return QStringList{QStringLiteral("pokopoko")} +
           QString::fromUtf8(words).split(' ', Qt::SkipEmptyParts);
}

TEST(CommandLineTest, ReadsLanguageHelpVersionAndRefusesMistakes) {
    // The program reads its command line before it loads Qt's own Japanese, so the parser's
    // messages are in English, like the rest of what it prints for a terminal.
    ASSERT_EQ(useLanguage(Language::English), QString());
    const QString version = QStringLiteral("pokopoko ") + QLatin1String(kVersion) + '\n';
    const struct {
        const char* words;
        bool beforeWindowSystem;
        std::optional<Language> language;
        const char* output;  // the start of what is printed, "" for nothing
        const char* error;   // part of the error message, "" for none
    } cases[] = {
        {"", false, std::nullopt, "", ""},
        {"--lang ja", false, Language::Japanese, "", ""},
        {"--lang=en", false, Language::English, "", ""},
        {"--lang en --lang ja", false, Language::Japanese, "", ""},
        {"--help", false, std::nullopt, "Usage: pokopoko [options]", ""},
        {"-h --lang fr", true, std::nullopt, "Usage: pokopoko [options]", ""},
        {"--lang fr", true, std::nullopt, "", "--lang takes ja or en, not 'fr'"},
        {"--lang=", false, std::nullopt, "", "--lang takes ja or en, not ''"},
        {"--lang", true, std::nullopt, "", "Missing value after '--lang'"},
        {"--bogus", false, std::nullopt, "", "Unknown option 'bogus'"},
        {"one.poko two.poko", false, std::nullopt, "", "unexpected argument 'two.poko'"},
        // The window system has not yet taken out its own options and their values.
        {"-platform offscreen --lang en", true, Language::English, "", ""},
        {"-platform offscreen --mini w.poko", true, std::nullopt, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        const CommandLine line = readCommandLine(args(c.words), c.beforeWindowSystem);
        EXPECT_EQ(line.language, c.language);
        if (*c.output == 0) {
            EXPECT_EQ(line.output, QString());
        } else {
            EXPECT_TRUE(line.output.startsWith(QString::fromUtf8(c.output)))
                << line.output.toStdString();
        }
        if (*c.error == 0) {
            EXPECT_EQ(line.error, QString());
        } else {
            EXPECT_TRUE(line.error.startsWith("pokopoko: ")) << line.error.toStdString();
            EXPECT_TRUE(line.error.contains(QString::fromUtf8(c.error)))
                << line.error.toStdString();
        }
    }
    EXPECT_EQ(readCommandLine(args("--version")).output, version);
    EXPECT_EQ(readCommandLine(args("-v"), true).output, version);
}

TEST(CommandLineTest, ReadsAWorldToOpenWithItsBoardSpeedAndRun) {
    const struct {
        const char* words;
        const char* open;
        int board;
        std::optional<int> speed;
        bool run;
        const char* error;  // the whole message after "pokopoko: ", "" for none
    } cases[] = {
        {"", "", 0, std::nullopt, false, ""},
        {"--open w.poko", "w.poko", 0, std::nullopt, false, ""},
        {"--open w.poko --mini --speed 1 --run", "w.poko", 1, 1, true, ""},
        {"--speed=10 --open=w.poko", "w.poko", 0, 10, false, ""},
        {"--open w.poko --speed 0", "", 0, std::nullopt, false, "--speed takes 1 to 10, not '0'\n"},
        {"--open w.poko --speed 11", "", 0, std::nullopt, false,
         "--speed takes 1 to 10, not '11'\n"},
        {"--open w.poko --speed x", "", 0, std::nullopt, false, "--speed takes 1 to 10, not 'x'\n"},
        {"--run", "", 0, std::nullopt, true, "--run needs --open FILE\n"},
        {"--mini --run", "", 1, std::nullopt, true, "--mini needs --open FILE\n"},
        {"--speed 2", "", 0, 2, false, "--speed needs --open FILE\n"},
        {"--open=", "", 0, std::nullopt, false, "--open needs a file name\n"},
        // A file alone, as the desktop opens one, is opened as with --open; once only.
        {"w.poko", "w.poko", 0, std::nullopt, false, ""},
        {"--mini --run w.poko", "w.poko", 1, std::nullopt, true, ""},
        {"--open a.poko b.poko", "", 0, std::nullopt, false,
         "unexpected argument 'b.poko'\nTry 'pokopoko --help'.\n"},
        {"a.poko b.poko", "", 0, std::nullopt, false,
         "unexpected argument 'b.poko'\nTry 'pokopoko --help'.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        const CommandLine line = readCommandLine(args(c.words));
        EXPECT_EQ(line.error,
                  *c.error ? QStringLiteral("pokopoko: ") + QString::fromUtf8(c.error) : QString());
        if (*c.error) continue;
        EXPECT_EQ(line.open, QString::fromUtf8(c.open));
        EXPECT_EQ(line.board, c.board);
        EXPECT_EQ(line.speed, c.speed);
        EXPECT_EQ(line.run, c.run);
    }
}

struct GameRun {
    int status;
    QString out, err;
};

// The real program with no display at all: what it prints must not need one.
GameRun runGame(const QStringList& arguments) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
    QProcess game;
    game.setProcessEnvironment(env);
    game.start(QStringLiteral(POKOPOKO_PATH), arguments);
    if (!game.waitForFinished(10000)) return {-1, {}, {}};
    return {game.exitStatus() == QProcess::NormalExit ? game.exitCode() : -1,
            QString::fromUtf8(game.readAllStandardOutput()),
            QString::fromUtf8(game.readAllStandardError())};
}

TEST(CommandLineTest, ProgramAnswersWithoutADisplay) {
    const GameRun version = runGame({QStringLiteral("--version")});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, QStringLiteral("pokopoko ") + QLatin1String(kVersion) + '\n');
    EXPECT_EQ(version.err, QString());

    const GameRun help = runGame({QStringLiteral("--help")});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("--lang ja|en"))) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains(QStringLiteral("--open FILE"))) << help.out.toStdString();

    const GameRun wrong = runGame({QStringLiteral("--lang"), QStringLiteral("fr")});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(wrong.out, QString());
    EXPECT_EQ(wrong.err, QStringLiteral("pokopoko: --lang takes ja or en, not 'fr'\n"));
}

// Started from a launcher, nobody reads standard error: a file that cannot be opened leaves
// the game running, on its start screen with a message box, and says why on stderr as well.
TEST(CommandLineTest, AFileThatCannotBeOpenedKeepsTheGameRunning) {
    const QString missing = QStringLiteral("/nonexistent/world.poko");
    for (const QStringList& arguments :
         {QStringList{QStringLiteral("--open"), missing}, QStringList{missing}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess game;
        game.setProcessEnvironment(env);
        game.start(QStringLiteral(POKOPOKO_PATH),
                   QStringList{QStringLiteral("--lang"), QStringLiteral("en")} + arguments);
        game.setReadChannel(QProcess::StandardError);
        QByteArray err;
        while (!err.contains(missing.toUtf8()) && game.waitForReadyRead(10000))
            err += game.readAllStandardError();
        EXPECT_TRUE(err.contains("pokopoko: Cannot open \"" + missing.toUtf8()))
            << err.toStdString();
        EXPECT_FALSE(game.waitForFinished(500)) << "exited with " << game.exitCode();
        game.kill();
        game.waitForFinished();
    }
}

}  // namespace
}  // namespace poko
