// Condition window: the control table of the design, the load routine and the two buttons.
#include "dialogs/conditionwindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <cmath>
#include <memory>

#include "ui/services.h"
#include "ui/spritebox.h"

namespace poko {
namespace {

// The client area holds every control with a margin like the one on the left.
const QSize kClient = twipsRect(0, 0, 7890, 4710).size();

// A rounded panel drawn under the controls; it takes no input.
class RoundedShape : public QWidget {
  public:
    RoundedShape(QWidget* parent, const QString& name, QRect geometry, Rgb fill)
        : QWidget(parent), fill_(fill) {
        setObjectName(name);
        setGeometry(geometry);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(qcolor(fill_));
        // The corners follow the shorter side: a shape 160 pixels by 216 gets 160 / 8 + 2 = 22, a
        // bar 32 high gets 6.
        const qreal radius = std::min(width(), height()) / 8.0 + 2;
        // A pen one pixel wide is centred on the outline; the half-pixel inset keeps the whole
        // stroke inside the widget, where it would otherwise be clipped at the edges.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    }

  private:
    Rgb fill_;
};

// Without autoFillBackground a plain child widget lets its parent show through and the palette's
// colour is not painted. The palette is copied, changed and set back, so its other colours stay.
void setBackground(QWidget* w, Rgb colour) {
    w->setAutoFillBackground(true);
    QPalette palette = w->palette();
    palette.setColor(w->backgroundRole(), qcolor(colour));
    w->setPalette(palette);
}

// The parent owns the label and deletes it, as with the other controls made by these helpers.
QLabel* label(QWidget* parent, const QString& name, QRect geometry, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(geometry);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

QPushButton* button(QWidget* parent, const char* name, QRect geometry, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(geometry);
    b->setFont(windowFont(9, true));
    return b;
}

QCheckBox* checkBox(QWidget* parent, const char* name, QRect geometry, const QString& text) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(geometry);
    // The box lies on one of the switch panels, so it is filled with the same colour to blend in.
    setBackground(box, kSwitchPanel);
    return box;
}

// The three columns of the design, one per kind, left to right.
const Rgb kKindColours[3] = {kKindColour[1], kKindColour[2], kKindColour[3]};
// Positions in these tables are in twips and go through twipsRect before use.
const QPoint kPanels[3] = {{120, 750}, {2760, 750}, {5370, 810}};  // Shape2(i), 2415 x 3255
// Label7(1), Label8(1), Label9(1)
const char* const kTitles[3] = {QT_TRANSLATE_NOOP("poko::ConditionWindow", "Blue"),
                                QT_TRANSLATE_NOOP("poko::ConditionWindow", "Red"),
                                QT_TRANSLATE_NOOP("poko::ConditionWindow", "Yellow")};
const QRect kTitleRects[3] = {
    {540, 930, 1020, 315}, {3180, 990, 1005, 315}, {5760, 960, 1020, 315}};
const QPoint kSprites[3] = {{1620, 960}, {4260, 990}, {6870, 990}};  // picPoko(i + 1), 285 x 285
// The columns are not evenly spaced: the captions step by 2640 and then by 2610, so each left edge
// is listed instead of computed.
const int kCaptionLefts[3] = {240, 2880, 5490};
const int kValueLefts[3] = {1770, 4380, 7020};
const int kBarLefts[3] = {210, 2835, 5460};

// Object names are built from name and the column number: "at" in column 0 gives the bar "at0",
// its caption "Captionat0" and its value "Labelat0".
struct RowDesign {
    const char* name;  // of the bar; its value label is "Label" + name
    const char* caption;
    int captionTop;
    int barTop;
};

// The order must match the Row enum: the constructor fills bars_ by position in this table, while
// load() and okClicked() pick bars by At, Gr, Mv and Bir. The captions are only marked for
// translation here; tr() looks them up when the labels are made.
const RowDesign kRowDesign[4] = {
    {"at", QT_TRANSLATE_NOOP("poko::ConditionWindow", "攻撃性"), 1440, 1680},
    {"gr", QT_TRANSLATE_NOOP("poko::ConditionWindow", "集団性"), 2070, 2310},
    {"mv", QT_TRANSLATE_NOOP("poko::ConditionWindow", "活動性"), 2700, 2940},
    {"bir", QT_TRANSLATE_NOOP("poko::ConditionWindow", "産卵率"), 3330, 3570},
};

// Round(v * 100), halves to the even number; a condition set from a bar reads back as its value.
int percentOf(float condition) {
    // Rounding matters because a float seldom holds a percentage exactly: 0.35f * 100 is about
    // 34.9999994, which a bare cast would turn into 34. A true half such as 0.125f gives 12.5 and
    // rounds to 12.
    return static_cast<int>(std::nearbyint(static_cast<double>(condition) * 100.0));
}

}  // namespace

// Builds the controls but does not read the conditions: the bars stand at 0 and the boxes are
// clear until load() runs. The world and the services are kept by reference, so both must outlive
// the window.
ConditionWindow::ConditionWindow(const WorldState& s, std::function<void(const Conditions&)> apply,
                                 const Assets& assets, Services& services, QWidget* parent)
    : QWidget(parent), s_(s), apply_(std::move(apply)), services_(services) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(tr("ぽこぽこどん太"));
    setWindowIcon(QIcon(QPixmap::fromImage(assets.icon)));
    setUpToolWindow(this, kDialogBackground, 9);
    resize(kClient);

    // Panels first, so that everything else lies on top of them.
    for (int i = 0; i < 3; ++i) {
        new RoundedShape(this, QStringLiteral("Shape2%1").arg(i),
                         twipsRect(kPanels[i].x(), kPanels[i].y(), 2415, 3255), kKindColours[i]);
    }
    new RoundedShape(this, QStringLiteral("Shape10"), twipsRect(1500, 4140, 2130, 465),
                     kSwitchPanel);
    new RoundedShape(this, QStringLiteral("Shape11"), twipsRect(4320, 4140, 2130, 465),
                     kSwitchPanel);

    QLabel* heading =
        label(this, QStringLiteral("Label1"), twipsRect(360, 135, 2535, 435), tr("設定条件変更"));
    heading->setFont(windowFont(18, true));
    QPushButton* defaults =
        button(this, "Command2", twipsRect(4725, 180, 1380, 435), tr("初期設定"));
    QPushButton* ok = button(this, "Command1", twipsRect(6270, 180, 1380, 435), tr("OK"));

    for (int i = 0; i < 3; ++i) {
        const Rgb colour = kKindColours[i];
        const QRect t = kTitleRects[i];
        QLabel* title = label(this, QStringLiteral("Label%1%2").arg(7 + i).arg(1),
                              twipsRect(t.x(), t.y(), t.width(), t.height()), tr(kTitles[i]));
        title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        title->setFont(windowFont(12, true, true));
        setBackground(title, colour);

        // The adult of the kind, as the board shows it; only a picture here.
        auto* sprite = new SpriteBox(this, assets.sprites[i + 1], rgb(255, 255, 255));
        sprite->setObjectName(QStringLiteral("picPoko%1").arg(i + 1));
        sprite->setGeometry(twipsRect(kSprites[i].x(), kSprites[i].y(), 285, 285));
        sprite->setAttribute(Qt::WA_TransparentForMouseEvents);

        for (int r = 0; r < kRows; ++r) {
            const RowDesign& row = kRowDesign[r];
            const QString name = QLatin1String(row.name) + QString::number(i);
            QLabel* caption =
                label(this, QStringLiteral("Caption") + name,
                      twipsRect(kCaptionLefts[i], row.captionTop, 900, 225), tr(row.caption));
            fitFont(caption);
            setBackground(caption, colour);
            QLabel* value = label(this, QStringLiteral("Label") + name,
                                  twipsRect(kValueLefts[i], row.captionTop, 690, 225), QString());
            setBackground(value, colour);
            values_[i][r] = value;

            auto* bar = new QScrollBar(Qt::Horizontal, this);
            bar->setObjectName(name);
            // Read by a screen reader as the kind and the condition it sets.
            bar->setAccessibleName(tr("%1: %2").arg(tr(kTitles[i]), tr(row.caption)));
            bar->setGeometry(twipsRect(kBarLefts[i], row.barTop, 2220, 225));
            bar->setRange(0, 100);
            bar->setSingleStep(5);
            bar->setPageStep(30);
            bar->setFocusPolicy(Qt::StrongFocus);  // Tab reaches it, the arrow keys move it
            bar->setInvertedControls(false);       // the right arrow key moves it right
            bars_[i][r] = bar;
            // showValues(i) reads all four rows of the column, so no bar may change before the
            // column is complete. The range is set before this connection and the value stays at
            // 0, so nothing fires while the loop runs.
            connect(bar, &QScrollBar::valueChanged, this, [this, i] { showValues(i); });
        }
        // No bar has sent a change yet, so the starting values are written by hand.
        showValues(i);
    }

    chkPoko_ = checkBox(this, "chkPoko", twipsRect(1740, 4230, 1680, 285), tr("カメの突然変異"));
    chkMeteo_ = checkBox(this, "chkMeteo", twipsRect(4635, 4230, 1680, 285), tr("隕石の落下"));

    connect(ok, &QPushButton::clicked, this, &ConditionWindow::okClicked);
    connect(defaults, &QPushButton::clicked, this, &ConditionWindow::defaultsClicked);
}

void ConditionWindow::load() {
    for (int i = 0; i < 3; ++i) {
        const int kind = i + 1;
        // The world keeps fractions and the bars whole percentages; setValue also holds the result
        // within the bar's range, so a condition above 1 would show as 100.
        bars_[i][At]->setValue(percentOf(s_.prmAt[kind]));
        bars_[i][Gr]->setValue(percentOf(s_.prmGr[kind]));
        bars_[i][Mv]->setValue(percentOf(s_.prmMv[kind]));
        bars_[i][Bir]->setValue(percentOf(s_.prmBir[kind]));
    }
    chkPoko_->setChecked(s_.MutationOn != 0);
    chkMeteo_->setChecked(s_.MeteorOn != 0);
    // setValue sends no signal when the bar already has that value, so the texts are written here
    // without relying on one.
    for (int i = 0; i < 3; ++i) showValues(i);
}

void ConditionWindow::showValues(int i) {
    for (int r = 0; r < kRows; ++r) values_[i][r]->setText(QString::number(bars_[i][r]->value()));
}

// The only step that carries the bars and boxes into the world; closing by the close box skips it
// and drops the moves.
void ConditionWindow::okClicked() {
    // Starting from the conditions in force means that whatever is not set below keeps its present
    // value.
    Conditions c = Conditions::of(s_);
    for (int i = 0; i < 3; ++i) {
        // The four values are all plain ints, so the compiler would not notice two of them
        // swapped; keep the order of the Row enum.
        c.setKind(i + 1, bars_[i][At]->value(), bars_[i][Gr]->value(), bars_[i][Mv]->value(),
                  bars_[i][Bir]->value());
    }
    c.mutation = chkPoko_->isChecked() ? 1 : 0;
    c.meteor = chkMeteo_->isChecked() ? 1 : 0;
    // Handed over before close(), so that receivers of closed() run after the new conditions have
    // been passed on.
    apply_(c);
    close();
}

void ConditionWindow::defaultsClicked() {
    // A cancelled question leaves the world as it is and the unconfirmed moves on the bars.
    if (!services_.askOkCancel(this, tr("設定変更"), tr("初期設定に戻しますか。"))) return;
    // The defaults are in force at once, whatever happens to the window afterwards.
    apply_(Conditions::defaults());
    // The bars are filled from the world again, which replaces any unconfirmed moves. They show
    // the defaults only if apply_ has changed the world by the time it returns.
    load();
}

// OK and the close box both end here, and closed() does not tell whether conditions were applied.
void ConditionWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    emit closed();
}

}  // namespace poko
