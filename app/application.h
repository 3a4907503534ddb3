// What the program sets on its application object before any window opens.
#pragma once

class QApplication;

namespace poko {

// The application's name, and that the game, not the last window, ends the program. No display
// name is set: X11 window managers would show it after every window's own caption.
void prepareApplication(QApplication& app);

}  // namespace poko
