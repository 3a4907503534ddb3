// The application object's settings, shared by the program and its tests on a real display.
#include "app/application.h"

#include <QApplication>

namespace poko {

void prepareApplication(QApplication& app) {
    app.setApplicationName(QStringLiteral("pokopoko"));
    app.setQuitOnLastWindowClosed(false);  // the game decides when the last board has closed
}

}  // namespace poko
