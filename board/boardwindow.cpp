// Board window: load routine, drawing of the field, placement and the run control.
#include "board/boardwindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <cmath>

#include "ui/services.h"

namespace poko {
namespace {

// What the button offers in each state of the run.
QString captionOf(RunState run) {
    switch (run) {
        case RunState::Placing:
            return BoardWindow::tr("再配置");
        case RunState::Placed:
        case RunState::Paused:
            return BoardWindow::tr("Start");
        case RunState::Running:
        case RunState::Held:
        case RunState::Striking:
            return BoardWindow::tr("Stop");
    }
    return {};
}

// Sprite box of a turtle byte (done bit clear): adults 1..3, eggs 4..6, young 7..9.
int spriteBoxOf(std::uint8_t b) {
    const int kind = cell::kindOf(b);
    if (kind == 0 || (b & cell::kOccupied) == 0) return 0;
    switch (b & 0xF0) {
        case cell::kAdult:
            return kind;
        case cell::kEgg:
            return 3 + kind;
        case cell::kYoung:
            return 6 + kind;
        default:
            return 0;
    }
}

}  // namespace

BoardWindow::BoardWindow(BoardSize size, Session& session, const Assets& assets, Services& services)
    : size_(size),
      spec_(size == BoardSize::Standard ? standardSpec() : miniSpec()),
      session_(session),
      s_(session.world()),
      assets_(assets),
      services_(services),
      panel_(new BoardPanel(this)) {
    setObjectName(QLatin1String(spec_.objectName));
    setWindowTitle(QCoreApplication::translate("poko::BoardLayout", spec_.caption));
    setWindowIcon(QIcon(QPixmap::fromImage(assets.icon)));
    // A fixed frame with a close box only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(windowFont(spec_.fontPoints));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, qcolor(kBackground));
    // Disabled text keeps the style's grey, so that disabled labels show greyed.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::WindowText, qcolor(kTextColour));
    setPalette(palette);
    panel_->setAutoFillBackground(true);
    setCentralWidget(panel_);
    c_ = spec_.build(panel_, assets);

    panel_->setMouseTracking(true);
    panel_->installEventFilter(this);
    connect(c_.Matrix, &Surface::mouseMoved, this, &BoardWindow::matrixMove);
    connect(c_.Matrix, &Surface::mousePressed, this, &BoardWindow::matrixPress);
    connect(c_.Command1, &QPushButton::clicked, this, &BoardWindow::command1Click);
    for (int k = 1; k <= 3; ++k) {
        connect(c_.picpoko[k], &SpriteBox::clicked, this, [this, k] { chooseKind(k); });
        if (c_.lblType[k - 1])
            connect(c_.lblType[k - 1], &ClickLabel::clicked, this, [this, k] { chooseKind(k); });
    }
    buildMenus();
}

void BoardWindow::buildMenus() {
    auto item = [this](QMenu* menu, const char* name, const QString& text, auto signal) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, signal);
        return action;
    };
    QMenu* file = menuBar()->addMenu(tr("ﾌｧｲﾙ(&F)"));
    file->setObjectName(QStringLiteral("mnuFile0"));
    item(file, "mnuFileItem0", tr("始めから(&N)"), &BoardWindow::newGameChosen);
    item(file, "mnuFileOpen", tr("開く(&O)..."), &BoardWindow::openChosen)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    item(file, "mnuFileSave", tr("保存(&S)..."), &BoardWindow::saveChosen)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    file->addSeparator()->setObjectName(QStringLiteral("mnuFileItem1"));
    item(file, "mnuFileItem2", tr("終了(&X)"), &BoardWindow::close);

    QMenu* view = menuBar()->addMenu(tr("表示(&V)"));
    view->setObjectName(QStringLiteral("mnuFile1"));
    item(view, "mnuGragh", tr("推移グラフ(&G)"), &BoardWindow::graphChosen);
    QMenu* sizes = view->addMenu(tr("表示ｻｲｽﾞ(&S)"));
    sizes->setObjectName(QStringLiteral("mnuSize"));
    const QString sizeTexts[2] = {tr("標準(&A)"), tr("縮小(&R)")};
    for (int i = 0; i < 2; ++i) {
        QAction* action = sizes->addAction(sizeTexts[i]);
        action->setObjectName(QStringLiteral("mnuSizeItem%1").arg(i));
        // The check mark names this board and never moves.
        action->setCheckable(true);
        const bool mine = i == static_cast<int>(size_);
        action->setChecked(mine);
        connect(action, &QAction::triggered, this, [this, action, mine, i] {
            action->setChecked(mine);
            emit sizeChosen(i);
        });
    }

    QMenu* setup = menuBar()->addMenu(tr("設定(&S)"));
    setup->setObjectName(QStringLiteral("mnuFile2"));
    const bool standard = size_ == BoardSize::Standard;
    item(setup, standard ? "mnuSetupItem0" : "mnuSetupItem10_0", tr("条件設定(&C)"),
         &BoardWindow::conditionsChosen);
    item(setup, standard ? "mnuSetupItem1" : "mnuSetupItem10_1", tr("速度(&S)"),
         &BoardWindow::speedChosen);

    QMenu* help = menuBar()->addMenu(tr("ﾍﾙﾌﾟ(&H)"));
    help->setObjectName(QStringLiteral("mnuFile3"));
    item(help, "mnuHelpItem0", tr("ｹﾞｰﾑの紹介(&G)"), &BoardWindow::helpChosen);
    help->addSeparator()->setObjectName(QStringLiteral("mnuHelpItem1"));
    item(help, "mnuHelpItem2", tr("ﾊﾞｰｼﾞｮﾝ情報(&A)"), &BoardWindow::aboutChosen);
}

void BoardWindow::load(bool resumeRun) {
    const int c = spec_.cell;
    const QSize client(kAreaW * c + spec_.panelWidth, kAreaH * c + 35);
    panel_->setFixedSize(client);
    setFixedSize(client.width(), client.height() + menuBar()->sizeHint().height());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        const QSize outer = frameGeometry().size().expandedTo(size());
        move(designPosition(area, outer));
    }

    const int w = kAreaW * c + 5, h = kAreaH * c + 5;
    c_.Matrix->setGeometry(client.width() - w - spec_.matrixRightMargin, client.height() - h - 15,
                           w, h);
    if (c_.Matrix->image().size() != QSize(w, h)) c_.Matrix->setSurfaceSize(w, h);
    c_.Matrix->setCoordinates({-2, -2});
    c_.Matrix->setPen(Surface::Pen::Xor);
    c_.Matrix->outlineBox(-1, -1, kAreaW * c + 1, kAreaH * c + 1, rgb(170, 170, 170));
    c_.Matrix->outlineBox(-2, -2, kAreaW * c + 2, kAreaH * c + 2, rgb(170, 170, 170));

    session_.loadBoard(resumeRun);
}

std::uint16_t BoardWindow::lookOf(std::uint8_t b, int grass) const {
    const int box = spriteBoxOf(b);
    const int mark = size_ == BoardSize::Standard ? box : box ? cell::kindOf(b) : 0;
    return static_cast<std::uint16_t>(grass | mark << 8);
}

// A fill is one pixel larger than the cell, right and below. Drawn over the whole area in
// column order, the following cells cover the overlap: only a fill of the last column or row
// leaves pixels of its own there, on the edge strip. A cell drawn alone is drawn without the
// overlap, so that it does not spoil its neighbours; the edge strip follows in drawEdge.
void BoardWindow::drawCell(int x, int y, std::uint16_t look, bool withOverlap) {
    const int c = spec_.cell, over = withOverlap ? c : c - 1;
    Surface& m = *c_.Matrix;
    const Rgb grass = grassColour(look & 0xFF);
    const int mark = look >> 8;
    if (size_ == BoardSize::Standard) {
        if (mark) {
            // What the sprite box shows over the cell's grass colour.
            m.copySprite(c_.picpoko[mark]->icon(), x * c, y * c, c, grass);
        } else {
            m.fillBox(x * c, y * c, x * c + over, y * c + over, grass);
        }
    } else {
        m.fillBox(x * c, y * c, x * c + over, y * c + over, grass);
        if (mark) {
            m.fillBox(x * c + 2, y * c + 2, x * c + 3, y * c + 3, kMiniColor[mark]);
            m.pixel(x * c + 3, y * c + 3, 0);
        }
    }
}

// The edge strip holds what the fills of the last column (or row) wrote there, the later
// over the earlier; a sprite writes nothing there, so the strip beside it keeps an older
// colour. Writing every fill of the column again, in the same order, gives the strip what a full
// repaint would: for the cells that changed, today's colours, and elsewhere the same colours
// as the last time, over which writing them again changes nothing.
void BoardWindow::drawEdge(bool lastColumn, bool lastRow) {
    const int c = spec_.cell;
    Surface& m = *c_.Matrix;
    auto fills = [this](int x, int y) {
        const std::uint16_t look = shown_[x * kAreaH + y];
        return size_ == BoardSize::Mini || (look >> 8) == 0;
    };
    auto grass = [this](int x, int y) { return grassColour(shown_[x * kAreaH + y] & 0xFF); };
    if (lastColumn) {
        const int x = kAreaW - 1;
        for (int y = 0; y < kAreaH; ++y)
            if (fills(x, y)) m.fillBox(x * c + c, y * c, x * c + c, y * c + c, grass(x, y));
    }
    if (lastRow) {
        const int y = kAreaH - 1;
        for (int x = 0; x < kAreaW; ++x)
            if (fills(x, y)) m.fillBox(x * c, y * c + c, x * c + c, y * c + c, grass(x, y));
    }
}

void BoardWindow::mtrDraw() {
    Surface& m = *c_.Matrix;
    // A run always draws with the copy pen; keep it so even if called mid-placement.
    const Surface::Pen pen = m.pen();
    m.setPen(Surface::Pen::Copy);
    shown_.resize(kAreaW * kAreaH, kUnknown);
    // Anything else that drew on the field may have drawn anywhere.
    const bool all = redrawAll_ || m.drawCount() != drawnAt_;
    bool lastColumn = false, lastRow = false;
    for (int x = 0; x < kAreaW; ++x) {
        for (int y = 0; y < kAreaH; ++y) {
            std::uint8_t& b = s_.World(x, y);
            b &= static_cast<std::uint8_t>(~cell::kDone);
            const std::uint16_t look = lookOf(b, s_.Grass(x, y));
            std::uint16_t& shown = shown_[x * kAreaH + y];
            if (!all && look == shown) continue;
            shown = look;
            drawCell(x, y, look, all);
            lastColumn |= x == kAreaW - 1;
            lastRow |= y == kAreaH - 1;
        }
    }
    if (!all) drawEdge(lastColumn, lastRow);
    // The sprite boxes are never recoloured: each cell gets the box's picture over its own grass
    // colour directly, so the kind buttons stay white throughout.
    m.setPen(pen);
    drawnAt_ = m.drawCount();
}

void BoardWindow::showOpenedWorld() {
    HiX = HiY = -1;
    mtrDraw();
    showCounts();
}

void BoardWindow::showRun(RunState from, RunState to) {
    c_.Command1->setText(captionOf(to));
    // The button waits for a strike, and comes back when it ends.
    c_.Command1->setEnabled(to != RunState::Striking);
    if (from == RunState::Striking) c_.picMatrix->hide();
    switch (to) {
        case RunState::Placing:
            // Placement draws with the exclusive-or pen.
            c_.Matrix->setPen(Surface::Pen::Xor);
            setControlsEnabled(true);
            // The number stands after two blanks: the message's own and the one it is
            // written with.
            setMessage(tr("上の３種の亀の中から1つをｸﾘｯｸして亀の種類を選び、合計  %1匹を "
                          "配置してください。")
                           .arg(kTurtlesToPlace));
            break;
        case RunState::Placed:
            c_.Matrix->setPen(Surface::Pen::Copy);
            setControlsEnabled(true);
            setMessage(
                tr(" 亀の配置が 完了しま した。\n "
                   "Startボタンをクリックすると、亀の生活が始まります。"));
            break;
        case RunState::Running:
            if (from == RunState::Striking) break;
            c_.Matrix->setPen(Surface::Pen::Copy);
            setControlsEnabled(false);
            setMessage(tr(" ぽこぽこワールド へ  ようこそ！\n ゆっくりして 行って\n ください。"));
            break;
        case RunState::Paused:
            c_.Matrix->setPen(Surface::Pen::Copy);
            setControlsEnabled(true);
            setMessage(tr("時間が止まっています。"));
            break;
        case RunState::Held:
        case RunState::Striking:
            break;
    }
}

void BoardWindow::clearField() {
    c_.Matrix->clear();
    HiX = HiY = -1;
}

void BoardWindow::showCounts() {
    // A label repaints only when its number changes.
    auto show = [](QLabel* label, int value) {
        const QString text = QString::number(value);
        if (label->text() != text) label->setText(text);
    };
    show(c_.SumPokoN, s_.Population);
    for (int k = 1; k <= 3; ++k) show(c_.SumPoko[k], s_.KindCount[k]);
    show(c_.lblAgelabel, s_.DayCount);
}

void BoardWindow::chooseKind(int kind) {
    session_.chooseKind(kind);
}

QPoint BoardWindow::cellAt(QPoint p) const {
    const int c = spec_.cell;
    if (size_ == BoardSize::Standard) return {p.x() / c, p.y() / c};  // truncates toward zero
    return {static_cast<int>(std::floor(p.x() / double(c))),
            static_cast<int>(std::floor(p.y() / double(c)))};
}

void BoardWindow::xorBox(int x1, int y1, int x2, int y2, Rgb colour) {
    const Surface::Pen pen = c_.Matrix->pen();
    c_.Matrix->setPen(Surface::Pen::Xor);
    c_.Matrix->fillBox(x1, y1, x2, y2, colour);
    c_.Matrix->setPen(pen);
}

void BoardWindow::removeHighlight() {
    const int c = spec_.cell;
    if (HiX != -1 || HiY != -1) xorBox(HiX * c, HiY * c, HiX * c + c - 1, HiY * c + c - 1, HiColor);
}

void BoardWindow::matrixMove(QPoint logical) {
    const QPoint at = cellAt(logical);
    CurX = at.x();
    CurY = at.y();
    // Drags report positions far outside the board; keep the lookup inside the grid.
    if (CurX > kGridMaxX || CurX < kGridMinX) CurX = -3;
    if (CurY > kGridMaxY || CurY < kGridMinY) CurY = -3;
    if (!session_.canHighlight(CurX, CurY)) return;
    removeHighlight();
    const int c = spec_.cell;
    const Rgb colour = kCursorColor[session_.selectedKind()];
    xorBox(CurX * c, CurY * c, CurX * c + c - 1, CurY * c + c - 1, colour);
    HiX = CurX;
    HiY = CurY;
    HiColor = colour;
}

void BoardWindow::mouseOutsideMatrix() {
    if (session_.run() != RunState::Placing) return;
    removeHighlight();
    HiX = HiY = -1;
}

void BoardWindow::matrixPress(QPoint logical) {
    const QPoint at = cellAt(logical);
    CurX = at.x();
    CurY = at.y();
    if (!session_.canPlace(CurX, CurY)) {
        services_.beep();
        return;
    }
    const int c = spec_.cell;
    const int kind = session_.selectedKind();
    if (size_ == BoardSize::Standard) {
        if (HiX != -1 || HiY != -1)
            xorBox(HiX * c, HiY * c, HiX * c + c - 1, HiY * c + c - 1, rgb(255, 255, 255));
        c_.Matrix->copySprite(c_.picpoko[kind]->icon(), CurX * c, CurY * c, c, rgb(255, 255, 255));
    } else {
        removeHighlight();
        xorBox(CurX * c + 2, CurY * c + 2, CurX * c + 5, CurY * c + 5, kCursorColor[kind]);
        c_.Matrix->setPen(Surface::Pen::Copy);
        c_.Matrix->pixel(CurX * c + 4, CurY * c + 4, 0);
        c_.Matrix->setPen(Surface::Pen::Xor);
    }
    HiX = HiY = -1;
    session_.place(CurX, CurY);
}

void BoardWindow::command1Click() {
    session_.pressButton();
}

void BoardWindow::setControlsEnabled(bool enabled) {
    c_.Matrix->setEnabled(enabled);
    for (int k = 1; k <= 3; ++k) c_.picpoko[k]->setEnabled(enabled);
    for (ClickLabel* l : c_.lblType)
        if (l) l->setEnabled(enabled);
}

void BoardWindow::setMessage(const QString& text) {
    if (c_.lblMes) c_.lblMes->setText(text);
}

void BoardWindow::closeEvent(QCloseEvent* event) {
    // A disabled board takes no input at all, its close box included; the game itself may
    // still close it.
    if (!isEnabled() && event->spontaneous()) {
        event->ignore();
        return;
    }
    event->accept();
    emit closed();
}

bool BoardWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == panel_ && event->type() == QEvent::MouseMove) mouseOutsideMatrix();
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace poko
