// The trend graph: the History of the census drawn as five coloured lines over 400 days; the
// plot is the renderer's, shown as it is drawn.
#pragma once

#include <QWidget>
#include <array>

#include "play/trendview.h"
#include "render/graphrenderer.h"
#include "sim/world.h"
#include "ui/assets.h"
#include "ui/surface.h"

class QLabel;
class QPushButton;

namespace poko {

class GraphWindow : public QWidget {
    Q_OBJECT
  public:
    // `dropped`: a future the run dropped, drawn faint beside its own.
    GraphWindow(const WorldState& s, TrendView& trend, const DroppedFuture& dropped,
                const Assets& assets, QWidget* parent = nullptr);
    ~GraphWindow() override;

    // The load routine: opens the graph for the census, labels the axis, sets the series
    // colours and draws every column recorded so far.
    void load();
    // The trend window moved on (a scroll by 50 days, or a new start after the day count
    // wrapped): an empty plot and the axis labelled from GraphOrigin.
    void restart();
    // The segments of columns first..last-1, each to the next column (GraphRenderer).
    void drawColumns(int first, int last);

    Surface* plot() const { return plot_; }
    // 0 is the axis title, 1..3 the day numbers at the left, middle and right.
    QLabel* scaleLabel(int i) const { return axisLabels_.at(static_cast<std::size_t>(i)); }

  signals:
    // The window closed (OK, close box or close()); the census no longer feeds it.
    void closed();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void labelAxis();
    // The plot's text alternative: the latest value of each series.
    void describePlot();

    const WorldState& s_;
    const DroppedFuture& dropped_;
    TrendView& trend_;
    GraphRenderer plotPicture_;
    Surface* plot_ = nullptr;
    QPushButton* okButton_ = nullptr;
    std::array<QLabel*, 4> axisLabels_{};
};

}  // namespace poko
