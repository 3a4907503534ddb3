// The roles a screen reader reads for the game's own widgets (drawn counters, pictures, the
// field, the windows), which Qt's accessibility would otherwise report as fillers.
#pragma once

#include <QAccessible>

class QAbstractSlider;
class QWidget;

namespace poko {

// Reports the widget to screen readers in this role, with its accessible name and description.
void setAccessibleRole(QWidget* widget, QAccessible::Role role);
// Whether a widget in a checkable role (a radio button) reads as checked; tells screen readers
// when it changes.
void setAccessibleChecked(QWidget* widget, bool checked);
// What a screen reader reads as a bar's value instead of its number (a day, not a position);
// tells screen readers when it changes.
void setAccessibleValueText(QAbstractSlider* bar, const QString& text);

}  // namespace poko
