// Meteor strike: each position of the flight and each impact frame drawn as the session
// reaches it; input to the board is held back until the meteor has landed.
#include "meteor/meteorwindow.h"

#include <QApplication>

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

MeteorWindow::MeteorWindow(const Session& session, StrikeStage& stage, const Assets& assets)
    : session_(session), stage_(stage), stageWindow_(&stage.stageWindow()) {
    setObjectName(QStringLiteral("frmMeteo"));
    const Rgb backgrounds[5] = {rgb(255, 255, 255), rgb(144, 192, 0), rgb(144, 192, 0),
                                rgb(144, 160, 0), rgb(144, 128, 0)};
    for (int i = 0; i <= 4; ++i) {
        picMeteo_[i] = new SpriteBox(this, i == 0 ? QImage() : assets.meteor[i], backgrounds[i]);
        picMeteo_[i]->setObjectName(QStringLiteral("picMeteo%1").arg(i));
        picMeteo_[i]->resize(34, 34);
        picMeteo_[i]->hide();
    }
}

MeteorWindow::~MeteorWindow() {
    stopBlocking();
}

void MeteorWindow::aimed() {
    strike_ = session_.strike();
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
    Surface* overlay = &stage_.overlay();
    Surface* field = &stage_.field();
    const StrikeMove& m = session_.flight()[move];
    if (overlay->size() != QSize(m.width, m.height)) overlay->setSurfaceSize(m.width, m.height);
    if (m.picture) {
        const QImage picture = picMeteo_[m.picture]->picture();
        overlay->stretchCopy(picture, picture.rect(), QRect(m.atX, m.atY, m.width, m.height));
    }
    // The overlay sits in the field's drawing coordinates; the field clips it.
    overlay->move(field->toPixel(m.left, m.top));
    overlay->show();
    overlay->raise();
    field->repaint(overlay->geometry().adjusted(-12, -12, 12, 12));  // every position is seen
    if (move + 1 == session_.flight().size()) stopBlocking();
}

void MeteorWindow::impactComing(int frame) {
    if (frame > 3 && !stageGone()) stage_.overlay().hide();
}

void MeteorWindow::impact(int frame) {
    if (stageGone()) return;
    const int c = stage_.cell();
    const QImage picture = picMeteo_[frame]->picture();
    stage_.field().stretchCopy(picture, picture.rect(),
                               QRect(strike_.HitX * c, strike_.HitY * c, 8 * c, 8 * c));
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
