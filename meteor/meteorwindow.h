// The meteor strike as the player sees it: the flight, the two impact frames and the crater,
// drawn as the session plays them.
#pragma once

#include <QPointer>
#include <QWidget>

#include "play/facemodel.h"
#include "play/session.h"
#include "ui/strikestage.h"

namespace poko {

// Never shown itself: it has the board's field drawer draw the strike, and shows the overlay
// the meteor flies in inside the board's field. While the meteor is in flight the board takes no
// input.
class MeteorWindow : public QWidget {
    Q_OBJECT
  public:
    MeteorWindow(const Session& session, const FaceModel& face, StrikeStage& stage);
    ~MeteorWindow() override;

    // The session's strike and what of it to show.
    void aimed();
    void moved(std::size_t move);
    void impactComing(int frame);
    void impact(int frame);
    void ended(bool cancelled);

    bool falling() const { return face_.inputHeld(); }
    const Strike& strike() const { return strike_; }

  signals:
    void finished();  // the crater is blasted and the board runs again

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool stageGone() const { return stageWindow_.isNull(); }
    void stopBlocking();

    const Session& session_;
    const FaceModel& face_;
    StrikeStage& stage_;
    QPointer<QWidget> stageWindow_;  // the stage is a window: gone when it closes
    Strike strike_;                  // as aimed
    bool blocking_ = false;
};

}  // namespace poko
