// The timeline window: a bar over the days of the run's past, the day it shows and the latest,
// a line that tells what may be done, and the button that plays on from an earlier day.
#pragma once

#include <QWidget>
#include <cstdint>

#include "play/facemodel.h"

class QLabel;
class QPushButton;
class QScrollBar;

namespace poko {

class TimelineWindow : public QWidget {
    Q_OBJECT
  public:
    explicit TimelineWindow(const FaceModel& face, QWidget* parent = nullptr);

    // Shows the timeline as it stands: its days, the one shown, what is enabled. Cheap when
    // nothing changed, so that it may follow every day of a run.
    void load();

    QScrollBar* bar() const { return bar_; }
    QPushButton* playOnButton() const { return playOn_; }

  signals:
    // The player moved the bar to day `index` of the past.
    void dayChosen(qint64 index);
    // ここから続ける.
    void playOnChosen();
    void closed();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void barMoved(int value);

    const FaceModel& face_;
    QScrollBar* bar_ = nullptr;
    QLabel* shownDay_ = nullptr;
    QLabel* lastDay_ = nullptr;
    QLabel* hint_ = nullptr;
    QPushButton* playOn_ = nullptr;
    // The past's first day: the bar counts its days from it.
    std::int64_t first_ = 0;
    bool loading_ = false;
};

}  // namespace poko
