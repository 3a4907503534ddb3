// The condition window: four conditions per kind on scroll bars, and the mutation and meteor
// switches. Nothing reaches the world before "OK", except the defaults; both go through the
// function the window is given, which puts them in force between two days.
#pragma once

#include <QWidget>
#include <array>
#include <functional>

#include "play/timeline.h"
#include "sim/world.h"
#include "ui/assets.h"
#include "ui/services.h"

class QCheckBox;
class QLabel;
class QScrollBar;

namespace poko {

class ConditionWindow : public QWidget {
    Q_OBJECT
  public:
    // `s`: the world whose conditions are shown; `apply` puts new conditions in force.
    ConditionWindow(const WorldState& s, std::function<void(const Conditions&)> apply,
                    const Assets& assets, Services& services = Services::desktop(),
                    QWidget* parent = nullptr);

    // Bars from the conditions in force, boxes from the switches. Opening the window runs it;
    // bringing an open window to the front does not, so unconfirmed moves survive.
    void load();

  signals:
    void closed();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    // The four rows of a column, in the order of the conditions.
    enum Row { At, Gr, Mv, Bir, kRows };

    void showValues(int i);
    void okClicked();
    void defaultsClicked();

    const WorldState& s_;
    std::function<void(const Conditions&)> apply_;
    Services& services_;
    std::array<std::array<QScrollBar*, kRows>, 3> bars_{};  // [column][row]
    std::array<std::array<QLabel*, kRows>, 3> values_{};    // [column][row]
    QCheckBox* chkPoko_ = nullptr;
    QCheckBox* chkMeteo_ = nullptr;
};

}  // namespace poko
