// shots: the README's pictures, taken from the game's own windows over a seeded world.
// usage: shots [OUTDIR [SEED [ja|en]]]   (needs a display; scripts/screenshots gives it a
// virtual one). English pictures are named with "-en": board-en.png.
#include <QApplication>
#include <QDir>
#include <QImageWriter>
#include <QPainter>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "app/game.h"
#include "sim/world.h"
#include "ui/assets.h"
#include "ui/language.h"

namespace {

QString outDir;
QString suffix;  // "-en" for the English pictures
bool ok = true;

// Shows the window as it stands once every pending event has been handled.
void save(QWidget* window, const char* name) {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    const QString path =
        outDir + QLatin1Char('/') + QLatin1String(name) + suffix + QStringLiteral(".png");
    QImageWriter writer(path, "png");
    writer.setQuality(0);  // for PNG: the strongest compression
    if (!window || !writer.write(window->grab().toImage())) {
        std::fprintf(stderr, "shots: cannot write %s\n", qPrintable(path));
        ok = false;
        return;
    }
    std::printf("%s\n", qPrintable(path));
}

// Several windows side by side in one picture, each at its place, over the desktop's grey.
void saveTogether(const std::vector<std::pair<QWidget*, QPoint>>& windows, const char* name) {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    QRect all;
    for (const auto& [window, at] : windows) all |= QRect(at, window->size());
    QImage picture(all.size() + QSize(8, 8), QImage::Format_RGB32);
    picture.fill(QColor(96, 96, 96));
    {
        QPainter painter(&picture);
        for (const auto& [window, at] : windows)
            painter.drawImage(at + QPoint(4, 4), window->grab().toImage());
    }
    const QString path =
        outDir + QLatin1Char('/') + QLatin1String(name) + suffix + QStringLiteral(".png");
    QImageWriter writer(path, "png");
    writer.setQuality(0);
    if (!writer.write(picture)) {
        std::fprintf(stderr, "shots: cannot write %s\n", qPrintable(path));
        ok = false;
        return;
    }
    std::printf("%s\n", qPrintable(path));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs/screenshots");
    if (!QDir().mkpath(outDir)) {
        std::fprintf(stderr, "shots: cannot create %s\n", qPrintable(outDir));
        return 1;
    }
    const auto language = poko::languageNamed(argc > 3 ? QString::fromLocal8Bit(argv[3]) : "ja");
    if (!language) {
        std::fprintf(stderr, "shots: the language is ja or en\n");
        return 2;
    }
    if (*language == poko::Language::English) suffix = QStringLiteral("-en");
    if (const QString error = poko::useLanguage(*language); !error.isEmpty()) {
        std::fprintf(stderr, "shots: %s\n", qPrintable(error));
        return 1;
    }

    // A seeded world, so that the pictures come out the same on every run.
    poko::Game game(poko::Assets::get());
    poko::WorldState& s = game.world();
    s.rng.useSeed(argc > 2 ? QByteArray(argv[2]).toUInt() : 7);
    poko::condDefault(s);
    poko::mtrReset(s);

    poko::StartWindow* start = game.showStart();
    save(start, "start");
    start->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    poko::BoardWindow* board = game.board();

    // Thirty turtles placed with the board's own mouse handling, ten of each kind in rows.
    const int c = board->cell();
    for (int i = 0; i < 30; ++i) {
        board->chooseKind(1 + i % 3);
        const QPoint cell(3 + (i % 10) * 3, 4 + (i / 10) * 8 + (i % 3));
        board->matrixPress(QPoint(cell.x() * c + c / 2, cell.y() * c + c / 2));
    }
    board->command1Click();  // Start: the board shows itself running
    // The days are stepped here rather than by the timer, without meteors, whose animation
    // would run on its own clock; the condition window shows the switch as the player left it.
    game.session().setStepInterval(1 << 30);
    s.MeteorOn = 0;
    for (int day = 0; day < 260; ++day) game.tick();
    s.MeteorOn = 1;
    save(board, "board");

    game.openGraph();
    save(game.graph(), "graph");
    game.openConditions();
    save(game.conditions(), "conditions");
    game.openSpeed();
    save(game.speed(), "speed");
    game.openAbout();
    save(game.about(), "about");
    game.about()->close();
    game.showHelp(poko::HelpWindow::kBoardContext);
    save(game.help(), "help");

    game.chooseSize(board, poko::BoardSize::Mini);  // the mini board takes over the running world
    poko::BoardWindow* mini = game.board();
    game.session().setStepInterval(1 << 30);
    for (int day = 0; day < 40; ++day) game.tick();
    save(mini, "board-mini");

    // The timeline: 120 days back, Red made harmless (and no meteors) and played on for 100
    // days; then 30 days back again. The graph shows the dropped days faint beside the new.
    mini->command1Click();  // Stop
    game.openGraph();       // the size switch closed it
    game.openTimeline();
    game.goToDay(game.session().past().last() - 120);
    poko::Conditions whatIf = poko::Conditions::of(s);
    whatIf.at[2] = 0.0f;
    whatIf.meteor = 0;
    game.session().setConditions(whatIf);
    mini->command1Click();  // Start
    for (int day = 0; day < 100; ++day) game.tick();
    mini->command1Click();  // Stop
    game.goToDay(game.session().past().last() - 30);
    poko::GraphWindow* graph = game.graph();
    poko::TimelineWindow* timeline = game.timeline();
    const int gap = 8;
    saveTogether({{mini, {0, 0}},
                  {timeline, {0, mini->height() + gap}},
                  {graph, {std::max(mini->width(), timeline->width()) + gap, 0}}},
                 "timeline");
    return ok ? 0 : 1;
}
