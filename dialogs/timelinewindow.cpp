// Timeline window: its controls in the look of the speed window; what they show and whether
// they may be used is the face model's.
#include "dialogs/timelinewindow.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <algorithm>
#include <limits>

#include "ui/accessible.h"
#include "ui/facetext.h"
#include "ui/services.h"

namespace poko {
namespace {

// The client area holds every control with a margin like the one on the left.
const QSize kClient = twipsRect(0, 0, 5010, 2415).size();

QLabel* label(QWidget* parent, const char* name, QRect geometry, Qt::Alignment align) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(geometry);
    l->setAlignment(align | Qt::AlignTop);
    return l;
}

}  // namespace

TimelineWindow::TimelineWindow(const FaceModel& face, QWidget* parent)
    : QWidget(parent), face_(face) {
    setObjectName(QStringLiteral("FormTimeline"));
    setUpToolWindow(this, kDialogBackground, 9);
    resize(kClient);

    shownDay_ = label(this, "lblShownDay", twipsRect(210, 150, 2400, 360), Qt::AlignLeft);
    shownDay_->setFont(windowFont(12, true));
    lastDay_ = label(this, "lblLastDay", twipsRect(2610, 240, 2190, 285), Qt::AlignRight);

    bar_ = new QScrollBar(Qt::Horizontal, this);
    bar_->setObjectName(QStringLiteral("HScrollDay"));
    bar_->setGeometry(twipsRect(210, 630, 4590, 285));
    bar_->setSingleStep(TimelineView::kStepDays);
    bar_->setPageStep(TimelineView::kPageDays);
    bar_->setFocusPolicy(Qt::StrongFocus);  // Tab reaches it, the arrow keys move it
    bar_->setInvertedControls(false);       // the right arrow key moves it right, to later days
    setAccessibleValueText(bar_, QString());

    hint_ = label(this, "lblHint", twipsRect(210, 1050, 4590, 600), Qt::AlignLeft);
    hint_->setWordWrap(true);

    playOn_ = new QPushButton(this);
    playOn_->setObjectName(QStringLiteral("cmdPlayOn"));
    playOn_->setGeometry(twipsRect(2610, 1785, 2190, 435));
    playOn_->setFont(windowFont(9, true));

    connect(bar_, &QScrollBar::valueChanged, this, &TimelineWindow::barMoved);
    connect(playOn_, &QPushButton::clicked, this, &TimelineWindow::playOnChosen);
    load();
}

void TimelineWindow::load() {
    const TimelineView v = face_.timeline();
    const QString title = faceText(v.title);
    if (windowTitle() != title) {
        setWindowTitle(title);
        bar_->setAccessibleName(title);
    }
    playOn_->setText(faceText(v.playOn));
    hint_->setText(faceText(v.hint));
    shownDay_->setText(v.available ? faceText(v.shownDay) : QString());
    lastDay_->setText(v.available ? faceText(v.lastDay) : QString());
    {
        // The bar shows the day; only the player's moves choose one.
        const QScopedValueRollback<bool> loading(loading_, true);
        first_ = v.first;
        // A past longer than a bar can count is not one a run reaches.
        const auto days = static_cast<int>(
            std::min<std::int64_t>(v.last - v.first, std::numeric_limits<int>::max()));
        bar_->setRange(0, days);
        bar_->setValue(static_cast<int>(std::min<std::int64_t>(v.shown - v.first, days)));
    }
    const QString spoken = v.available ? faceText(v.spoken) : QString();
    setAccessibleValueText(bar_, spoken);
    // The desktop's accessibility bus carries a bar's number, not its words: the description
    // carries the day to a screen reader there.
    bar_->setAccessibleDescription(spoken);
    bar_->setEnabled(v.enabled);
    playOn_->setEnabled(v.playOnEnabled);
}

void TimelineWindow::barMoved(int value) {
    if (loading_) return;
    emit dayChosen(first_ + value);
}

void TimelineWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    emit closed();
}

}  // namespace poko
