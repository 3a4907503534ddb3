// The meteor strike as the player sees it: fly-by, fall, two impact frames and the crater.
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <array>
#include <vector>

#include "ui/assets.h"
#include "board/boardwindow.h"
#include "sim/host.h"
#include "sim/world.h"

namespace poko {

class SpriteBox;

// Never shown itself: it holds the meteor pictures and the 100 ms timer of the impact frames,
// and plays the animation on the overlay inside the board's field.
class MeteorWindow : public QWidget {
    Q_OBJECT
  public:
    MeteorWindow(State& s, Host& host, BoardWindow& board, const Assets& assets);
    ~MeteorWindow() override;

    // The load routine: stops the board, aims, then plays the fly-by and the fall; the impact
    // frames follow on the timer.
    void start();
    // Stops the strike where it stands: no further step, no crater. The board's button is
    // given back; its timer is left as the player's action set it.
    void cancel();

    bool falling() const { return !moves_.empty() && next_ < moves_.size(); }
    const Strike& strike() const { return strike_; }
    QTimer& timer() { return timer_; }

    // Microseconds per count of pause. The default plays a strike on the standard board in
    // about three seconds; tests set 0.
    static void setPauseUnit(double microseconds);
    // The impact frames' timer (100 ms); tests that play many strikes shorten it.
    static void setFrameInterval(int milliseconds);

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

    State& s_;
    Host& host_;
    QPointer<BoardWindow> board_;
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
