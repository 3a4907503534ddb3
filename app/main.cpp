// The program's entry: default conditions, an empty world, then the first window.
#include <QApplication>
#include <QMessageBox>

#include "ui/assets.h"
#include "app/game.h"
#include "sim/world.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("pokopoko"));
    app.setApplicationDisplayName(QStringLiteral("ぽこぽこどん太"));
    app.setQuitOnLastWindowClosed(false);  // the game decides when the last board has closed

    if (const QString error = poko::Assets::loadShared(); !error.isEmpty()) {
        QMessageBox::critical(nullptr, QStringLiteral("ぽこぽこどん太"), error);
        return 1;
    }

    app.setWindowIcon(QIcon(QPixmap::fromImage(poko::Assets::get().icon)));

    // The one world of this process: default conditions, an empty field, then the start
    // screen. The help document is compiled in; the help window finds it by itself.
    auto world = std::make_unique<poko::State>();
    poko::condDefault(*world);
    poko::mtrReset(*world);

    poko::Game game(*world, poko::Assets::get());
    QObject::connect(&game, &poko::Game::finished, &app, &QApplication::quit);
    game.showStart();
    return app.exec();
}
