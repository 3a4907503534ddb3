// Small window services shared by every window: units, fonts, colours, the beep, message boxes.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <functional>

#include "sim/world.h"

class QLabel;
class QWidget;

namespace poko {

// Design positions and sizes are in twips, 15 to a pixel.
int twips(int t);
QRect twipsRect(int left, int top, int width, int height);

QColor qcolor(Rgb rgb);

// The window font: the family the design names, with a Japanese font that this system has
// as the fallback.
QFont windowFont(double points, bool bold = false, bool italic = false);

// Shrinks a label's font in half points until its text fits the label's width (down to 6 pt):
// captions keep their design size where they fit and step down where a wider fallback font or
// a longer translation would be cut off.
void fitFont(QLabel* label);

// A sizable window with minimise and close boxes but no maximise box, in the window font at
// the given size, on a background colour: the frame of the game's tool windows.
void setUpToolWindow(QWidget* window, Rgb background, double fontPoints);

// The system beep. Tests count the beeps.
void beep();
int beepCount();

// An information or warning box with OK. Tests see the text through the hook instead.
void showMessage(QWidget* parent, const QString& title, const QString& text);
void setMessageHookForTests(std::function<void(const QString& text)> hook);

// A message box with OK and Cancel; true for OK. Tests answer it through the hook.
bool askOkCancel(QWidget* parent, const QString& title, const QString& text);
void setOkCancelAnswerForTests(std::function<bool(const QString& text)> answer);

}  // namespace poko
