// Small window services shared by every window: units, fonts, colours, the beep, message boxes.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include "sim/palette.h"

class QLabel;
class QWidget;

namespace poko {

// Design positions and sizes are in twips, 15 to a pixel.
int twips(int t);
QRect twipsRect(int left, int top, int width, int height);

QColor qcolor(Rgb rgb);

// Where a window of this outer size goes on a screen: centred across, and a little above the
// middle: top = (screen height - window height) / 2 x 0.8.
QPoint designPosition(const QRect& screen, QSize window);

// Keeps the window out of the task bar where the platform lets a normal window ask for it
// (on X11, through the window's state); elsewhere does nothing. Call before showing it.
void keepOffTaskBar(QWidget* window);

// The window font: the family the design names, with a Japanese font that this system has
// as the fallback.
QFont windowFont(double points, bool bold = false, bool italic = false);

// Shrinks a label's font in half points until its text fits the label's width (down to 6 pt):
// captions keep their design size where they fit and step down where a wider fallback font or
// a longer translation would be cut off.
void fitFont(QLabel* label);
// The same for any widget that shows a text across its width.
void fitFont(QWidget* widget, const QString& text);

// A sizable window with minimise and close boxes but no maximise box, in the window font at
// the given size, on a background colour: the frame of the game's tool windows.
void setUpToolWindow(QWidget* window, Rgb background, double fontPoints);

// What the windows ask of the desktop beyond drawing: the beep and message boxes. The game
// hands one object to every window that needs it; tests hand in one that records instead.
class Services {
  public:
    virtual ~Services() = default;
    // The system beep.
    virtual void beep();
    // An information or warning box with OK.
    virtual void showMessage(QWidget* parent, const QString& title, const QString& text);
    // A message box with OK and Cancel; true for OK.
    virtual bool askOkCancel(QWidget* parent, const QString& title, const QString& text);

    // The desktop's own, for windows made without a game.
    static Services& desktop();
};

}  // namespace poko
