// Meteor strike: the positions are planned up front, then shown one by one on a timer so that
// the window stays alive; input to the board is held back until the meteor has landed.
#include "meteor/meteorwindow.h"

#include <QApplication>
#include <cmath>

#include "ui/spritebox.h"
#include "ui/surface.h"

namespace poko {
namespace {

bool isInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::ContextMenu:
            return true;
        default:
            return false;
    }
}

}  // namespace

// About 121,000 counts of pause on the standard board: 26 microseconds each (the default
// timing) make a strike of about three seconds with its impact frames; the mini board's 25,000
// counts, 276 unpaused positions and the frames take a little over one.
MeteorWindow::MeteorWindow(State& s, Host& host, StrikeStage& stage, const Assets& assets,
                           MeteorTiming timing)
    : s_(s), host_(host), stage_(stage), stageWindow_(&stage.stageWindow()), timing_(timing) {
    setObjectName(QStringLiteral("frmMeteo"));
    const Rgb backgrounds[5] = {rgb(255, 255, 255), rgb(144, 192, 0), rgb(144, 192, 0),
                                rgb(144, 160, 0), rgb(144, 128, 0)};
    for (int i = 0; i <= 4; ++i) {
        picMeteo_[i] = new SpriteBox(this, i == 0 ? QImage() : assets.meteor[i], backgrounds[i]);
        picMeteo_[i]->setObjectName(QStringLiteral("picMeteo%1").arg(i));
        picMeteo_[i]->resize(34, 34);
        picMeteo_[i]->hide();
    }
    timer_.setInterval(timing_.frameIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &MeteorWindow::tick);
    pauseTimer_.setSingleShot(true);
    pauseTimer_.setTimerType(Qt::PreciseTimer);
    connect(&pauseTimer_, &QTimer::timeout, this, &MeteorWindow::showNext);
}

MeteorWindow::~MeteorWindow() {
    if (blocking_) qApp->removeEventFilter(this);
}

void MeteorWindow::start() {
    stage_.pauseForStrike();
    meteoAim(s_, strike_);
    planFlyBy();
    planFall();
    // Nothing reaches the board until the meteor has landed; closing it still works.
    qApp->installEventFilter(this);
    blocking_ = true;
    clock_.start();
    dueUs_ = 0;
    next_ = 0;
    showNext();
}

void MeteorWindow::planFlyBy() {
    const int c = stage_.cell();
    const QSize size(20 * c, 20 * c);
    const int top = static_cast<int>(std::nearbyint(2.5 * c));
    int left = 35 * c;
    moves_.push_back({QRect(QPoint(left, top), size), 1, {0, 0}, 0});
    if (c == 17) {
        while (left + size.width() >= 35 * c) {
            left -= 8;
            moves_.push_back({QRect(QPoint(left, top), size), 0, {}, 700});
        }
        while (left + size.width() >= 0) {
            left -= 12;
            moves_.push_back({QRect(QPoint(left, top), size), 0, {}, 800});
        }
    } else {
        while (left + size.width() >= 0) {
            left -= 1;
            moves_.push_back({QRect(QPoint(left, top), size), 0, {}, 0});
        }
    }
}

void MeteorWindow::planFall() {
    const int c = stage_.cell();
    const QSize size(8 * c, 8 * c);
    const int hx = strike_.HitX * c, hy = strike_.HitY * c;
    const bool standard = c == 17;
    const int n = standard ? 15 * c : 10 * c;
    for (int i = 0; i < n; ++i) {
        const QPoint at = standard ? QPoint(hx + 45 * c - 3 * i, hy + 6 * i - 90 * c)
                                   : QPoint(hx + 10 * c - i, hy + 2 * i - 20 * c);
        moves_.push_back({QRect(at, size), i == 0 ? 1 : 0, {0, 0}, standard ? 200 : 500});
    }
    moves_.push_back({QRect(QPoint(hx, hy), size), 2, standard ? QPoint(1, 0) : QPoint(0, 0), 0});
}

void MeteorWindow::showNext() {
    if (stageGone()) return;
    Surface* overlay = &stage_.overlay();
    Surface* field = &stage_.field();
    const Move& m = moves_[next_];
    if (overlay->size() != m.overlay.size())
        overlay->setSurfaceSize(m.overlay.width(), m.overlay.height());
    if (m.picture) {
        const QImage picture = picMeteo_[m.picture]->picture();
        overlay->stretchCopy(picture, picture.rect(), QRect(m.at, m.overlay.size()));
    }
    // The overlay sits in the field's drawing coordinates; the field clips it.
    overlay->move(field->toPixel(m.overlay.left(), m.overlay.top()));
    overlay->show();
    overlay->raise();
    field->repaint(overlay->geometry().adjusted(-12, -12, 12, 12));  // every position is seen

    ++next_;
    if (next_ == moves_.size()) {
        qApp->removeEventFilter(this);
        blocking_ = false;
        timer_.start();
        return;
    }
    // Pauses are kept to the clock, so timer granularity does not add up over 300 positions;
    // positions without a pause take what showing them takes, and the schedule moves with them.
    const double nowUs = clock_.nsecsElapsed() / 1000.0;
    if (m.pause == 0) dueUs_ = nowUs;
    dueUs_ += m.pause * timing_.pauseUnitUs;
    const double waitUs = dueUs_ - nowUs;
    pauseTimer_.start(waitUs > 0 ? static_cast<int>(waitUs / 1000.0) : 0);
}

void MeteorWindow::tick() {
    if (stageGone()) {
        cancel();
        return;
    }
    ++strike_.Frame;
    if (strike_.Frame < 5) {
        if (strike_.Frame > 3) stage_.overlay().hide();
        mtrStep(s_, host_);  // the impact frames are full days of the world
        if (stageGone()) return;
        const int c = stage_.cell();
        const QImage picture = picMeteo_[strike_.Frame]->picture();
        stage_.field().stretchCopy(picture, picture.rect(),
                                   QRect(strike_.HitX * c, strike_.HitY * c, 8 * c, 8 * c));
    }
    if (strike_.Frame == 5) finish();
}

void MeteorWindow::finish() {
    timer_.stop();
    meteoCrater(s_, strike_);
    strike_.Frame = 0;
    stage_.resumeAfterStrike();
    emit finished();
}

void MeteorWindow::cancel() {
    timer_.stop();
    pauseTimer_.stop();
    if (blocking_) {
        qApp->removeEventFilter(this);
        blocking_ = false;
    }
    next_ = moves_.size();
    strike_.Frame = 0;
    if (!stageGone()) stage_.strikeCancelled();
}

bool MeteorWindow::eventFilter(QObject* watched, QEvent* event) {
    if (blocking_ && !stageGone() && isInput(event->type()) && watched->isWidgetType()) {
        const QWidget* target = static_cast<QWidget*>(watched)->window();
        // The board and its menus wait for the meteor to land.
        if (target == stageWindow_ || target->parentWidget() == stageWindow_) return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace poko
