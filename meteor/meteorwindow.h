// The meteor strike as the player sees it: fly-by, fall, two impact frames and the crater.
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <array>
#include <vector>

#include "sim/host.h"
#include "sim/world.h"
#include "ui/assets.h"
#include "ui/strikestage.h"

namespace poko {

class SpriteBox;

// How fast a strike plays. The defaults play a strike on the standard board in about three
// seconds; tests shorten them.
struct MeteorTiming {
    // Microseconds per count of pause between two positions of the fly-by and the fall.
    double pauseUnitUs = 26.0;
    // The impact frames' timer.
    int frameIntervalMs = 100;
};

// Never shown itself: it holds the meteor pictures and the 100 ms timer of the impact frames,
// and plays the animation on the overlay inside the board's field.
class MeteorWindow : public QWidget {
    Q_OBJECT
  public:
    MeteorWindow(State& s, Host& host, StrikeStage& stage, const Assets& assets,
                 MeteorTiming timing = {});
    ~MeteorWindow() override;

    // The load routine: pauses the board, aims, then plays the fly-by and the fall; the impact
    // frames follow on the timer.
    void start();
    // Stops the strike where it stands: no further step, no crater. The board's button is
    // given back; its timer is left as the player's action set it.
    void cancel();

    bool falling() const { return !moves_.empty() && next_ < moves_.size(); }
    // The impact frames are playing.
    bool impacting() const { return timer_.isActive(); }
    const Strike& strike() const { return strike_; }

  signals:
    void finished();  // the crater is blasted and the board runs again

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Move {
        QRect overlay;  // position and size in the field's coordinates
        int picture;    // meteor box to show, stretched to the overlay; 0 keeps the picture
        QPoint at;      // where in the overlay the picture goes
        int pause;      // counts to wait after showing this position
    };
    void planFlyBy();
    void planFall();
    void showNext();
    void tick();
    void finish();

    bool stageGone() const { return stageWindow_.isNull(); }

    State& s_;
    Host& host_;
    StrikeStage& stage_;
    QPointer<QWidget> stageWindow_;  // the stage is a window: gone when it closes
    MeteorTiming timing_;
    std::array<SpriteBox*, 5> picMeteo_{};
    QTimer timer_;       // the impact frames
    QTimer pauseTimer_;  // between positions of the fly-by and the fall
    QElapsedTimer clock_;
    double dueUs_ = 0;
    Strike strike_;
    std::vector<Move> moves_;
    std::size_t next_ = 0;
    bool blocking_ = false;
};

}  // namespace poko
