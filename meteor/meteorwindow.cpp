// Meteor strike: each position of the flight and each impact frame drawn as the session
// reaches it; input to the board is held back until the meteor has landed.
#include "meteor/meteorwindow.h"

#include <QApplication>

#include "render/fieldrenderer.h"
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

MeteorWindow::MeteorWindow(const Session& session, const FaceModel& face, StrikeStage& stage)
    : session_(session), face_(face), stage_(stage), stageWindow_(&stage.stageWindow()) {
    setObjectName(QStringLiteral("frmMeteo"));
}

MeteorWindow::~MeteorWindow() {
    stopBlocking();
}

void MeteorWindow::aimed() {
    strike_ = session_.strike();
    // A strike opened from a file after its landing has no flight to wait for.
    if (!session_.strikeFalling()) return;
    // Nothing reaches the board until the meteor has landed; closing it still works.
    qApp->installEventFilter(this);
    blocking_ = true;
}

void MeteorWindow::stopBlocking() {
    if (!blocking_) return;
    qApp->removeEventFilter(this);
    blocking_ = false;
}

void MeteorWindow::moved(std::size_t move) {
    if (stageGone()) return;
    FieldRenderer& renderer = stage_.renderer();
    renderer.strikeMoved(session_, move);
    Surface* overlay = &stage_.overlay();
    Surface* field = &stage_.field();
    // The overlay lies in the field's drawing coordinates; the field clips it.
    overlay->move(renderer.overlayAt().x, renderer.overlayAt().y);
    overlay->show();
    overlay->raise();
    field->repaint(overlay->geometry().adjusted(-12, -12, 12, 12));  // every position is seen
    if (!face_.inputHeld()) stopBlocking();
}

void MeteorWindow::impactComing(int frame) {
    if (stageGone()) return;
    stage_.renderer().strikeImpactComing(frame);
    if (!stage_.renderer().overlayShown()) stage_.overlay().hide();
}

void MeteorWindow::impact(int frame) {
    if (!stageGone()) stage_.renderer().strikeImpact(strike_, frame);
}

void MeteorWindow::ended(bool cancelled) {
    stopBlocking();
    if (!cancelled) emit finished();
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
