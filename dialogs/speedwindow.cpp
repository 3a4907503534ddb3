// Speed window: the control table of the design; every move of the bar reaches the timer.
#include "dialogs/speedwindow.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include "ui/services.h"

namespace poko {
namespace {

// The client area holds every control with a margin like the one on the left.
const QSize kClient = twipsRect(0, 0, 3795, 1905).size();

QLabel* label(QWidget* parent, const char* name, QRect geometry, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(geometry);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

}  // namespace

SpeedWindow::SpeedWindow(std::function<StepPace*()> pace, QWidget* parent)
    : QWidget(parent), pace_(std::move(pace)) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(tr("速度の指定"));
    setUpToolWindow(this, kDialogBackground, 9);
    resize(kClient);

    // The blanks push the second half of the sentence onto the next line of the box.
    QLabel* prompt = label(this, "Label3", twipsRect(210, 210, 2325, 435),
                           tr("１～１０ の速度の                           指定をしてください。"));
    prompt->setWordWrap(true);

    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("Command1"));
    ok->setGeometry(twipsRect(2940, 210, 750, 435));
    ok->setFont(windowFont(9, true));

    label(this, "Label10", twipsRect(525, 945, 750, 330), tr("早い"))
        ->setFont(windowFont(12, true));
    label(this, "Label11", twipsRect(2670, 945, 750, 330), tr("遅い"))
        ->setFont(windowFont(12, true));

    bar_ = new QScrollBar(Qt::Horizontal, this);
    bar_->setObjectName(QStringLiteral("HScroll1"));
    bar_->setAccessibleName(tr("速度"));
    bar_->setGeometry(twipsRect(630, 1260, 2535, 285));
    bar_->setRange(kSpeedMin, kSpeedMax);
    bar_->setSingleStep(1);
    bar_->setPageStep(1);
    bar_->setValue(kSpeedDefault);
    bar_->setFocusPolicy(Qt::StrongFocus);  // Tab reaches it, the arrow keys move it
    bar_->setInvertedControls(false);       // the right arrow key moves it right, not left

    label(this, "Label20", twipsRect(945, 1575, 225, 225), QStringLiteral("1"));
    label(this, "Label21", twipsRect(2625, 1575, 225, 225), QStringLiteral("10"));

    // Connected after the initial value: opening the window alone never touches a timer.
    connect(bar_, &QScrollBar::valueChanged, this, &SpeedWindow::speedChanged);
    connect(ok, &QPushButton::clicked, this, &SpeedWindow::close);
}

void SpeedWindow::load() {
    const StepPace* pace = pace_();
    if (!pace) return;
    // A change of value runs the change handler, which sets the same interval again.
    bar_->setValue(speedSetting(*pace));
}

void SpeedWindow::speedChanged(int value) {
    if (StepPace* pace = pace_()) setSpeed(*pace, value);
}

void SpeedWindow::closeEvent(QCloseEvent* event) {
    // The speed already set stays; closing only closes.
    event->accept();
    emit closed();
}

}  // namespace poko
