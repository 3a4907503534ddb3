// Board window: load routine, drawing of the field, placement and the run control.
#include "board/boardwindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QToolTip>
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
    connect(c_.field, &Surface::mouseMoved, this, &BoardWindow::matrixMove);
    connect(c_.field, &Surface::mousePressed, this, &BoardWindow::matrixPress);
    connect(c_.runButton, &QPushButton::clicked, this, &BoardWindow::command1Click);
    for (int k = 1; k <= 3; ++k) {
        connect(c_.kindPictures[k], &SpriteBox::clicked, this, [this, k] { chooseKind(k); });
        if (c_.kindLabels[k - 1])
            connect(c_.kindLabels[k - 1], &ClickLabel::clicked, this, [this, k] { chooseKind(k); });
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
    // The check mark shows that the field is being recorded: the game sets it, a click only
    // asks.
    record_ = file->addAction(tr("録画(&R)..."));
    record_->setObjectName(QStringLiteral("mnuFileRecord"));
    record_->setCheckable(true);
    connect(record_, &QAction::triggered, this, [this](bool checked) {
        record_->setChecked(!checked);
        emit recordChosen();
    });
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
    // Centred by the window's own size: the manager's frame is unknown until the window is
    // first shown, and a size with the frame at a later load would move the board each time.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(designPosition(screen->geometry(), size()));

    const int w = kAreaW * c + 5, h = kAreaH * c + 5;
    c_.field->setGeometry(client.width() - w - spec_.matrixRightMargin, client.height() - h - 15, w,
                          h);
    if (c_.field->image().size() != QSize(w, h)) c_.field->setSurfaceSize(w, h);
    c_.field->setCoordinates({-2, -2});
    drawFrame();

    session_.loadBoard(resumeRun);
}

void BoardWindow::drawFrame() {
    const int c = spec_.cell;
    c_.field->setPen(Surface::Pen::Xor);
    c_.field->outlineBox(-1, -1, kAreaW * c + 1, kAreaH * c + 1, rgb(170, 170, 170));
    c_.field->outlineBox(-2, -2, kAreaW * c + 2, kAreaH * c + 2, rgb(170, 170, 170));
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
    Surface& m = *c_.field;
    const Rgb grass = grassColour(look & 0xFF);
    const int mark = look >> 8;
    if (size_ == BoardSize::Standard) {
        if (mark) {
            // What the sprite box shows over the cell's grass colour.
            m.copySprite(c_.kindPictures[mark]->icon(), x * c, y * c, c, grass);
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
    Surface& m = *c_.field;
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
    Surface& m = *c_.field;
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
    highlightX_ = highlightY_ = -1;
    const RunState run = session_.run();
    if (run == RunState::Placing || run == RunState::Placed) {
        drawPlacement();
        // Placement draws with the exclusive-or pen; a finished one waits for the first day.
        c_.field->setPen(run == RunState::Placing ? Surface::Pen::Xor : Surface::Pen::Copy);
    } else {
        mtrDraw();
    }
    showCounts();
}

// Time has not run yet, so the field is what the placing hands drew: white, with each turtle
// drawn as its press drew it. The grass shows from the first day on.
void BoardWindow::drawPlacement() {
    c_.field->clear();
    drawFrame();
    for (int x = kGridMinX; x <= kGridMaxX; ++x)
        for (int y = kGridMinY; y <= kGridMaxY; ++y)
            if (const int kind = cell::kindOf(s_.World(x, y))) drawPlaced(x, y, kind);
}

void BoardWindow::showRun(RunState from, RunState to) {
    c_.runButton->setText(captionOf(to));
    // The button waits for a strike, and comes back when it ends.
    c_.runButton->setEnabled(to != RunState::Striking);
    if (from == RunState::Striking) c_.meteorOverlay->hide();
    if (!inspectable(to)) QToolTip::hideText();
    switch (to) {
        case RunState::Placing:
            // Placement draws with the exclusive-or pen.
            c_.field->setPen(Surface::Pen::Xor);
            setControlsEnabled(true);
            // The number stands after two blanks: the message's own and the one it is
            // written with.
            setMessage(tr("上の３種の亀の中から1つをｸﾘｯｸして亀の種類を選び、合計  %1匹を "
                          "配置してください。")
                           .arg(kTurtlesToPlace));
            break;
        case RunState::Placed:
            c_.field->setPen(Surface::Pen::Copy);
            setControlsEnabled(true);
            setMessage(
                tr(" 亀の配置が 完了しま した。\n "
                   "Startボタンをクリックすると、亀の生活が始まります。"));
            break;
        case RunState::Running:
            if (from == RunState::Striking) break;
            c_.field->setPen(Surface::Pen::Copy);
            setControlsEnabled(false);
            setMessage(tr(" ぽこぽこワールド へ  ようこそ！\n ゆっくりして 行って\n ください。"));
            break;
        case RunState::Paused:
            c_.field->setPen(Surface::Pen::Copy);
            setControlsEnabled(true);
            setMessage(tr("時間が止まっています。"));
            break;
        case RunState::Held:
        case RunState::Striking:
            break;
    }
}

void BoardWindow::clearField() {
    c_.field->clear();
    highlightX_ = highlightY_ = -1;
}

void BoardWindow::showCounts() {
    // A label repaints only when its number changes.
    auto show = [](QLabel* label, int value) {
        const QString text = QString::number(value);
        if (label->text() != text) label->setText(text);
    };
    show(c_.totalCount, s_.Population);
    for (int k = 1; k <= 3; ++k) show(c_.kindCounts[k], s_.KindCount[k]);
    show(c_.dayCount, s_.DayCount);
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
    const Surface::Pen pen = c_.field->pen();
    c_.field->setPen(Surface::Pen::Xor);
    c_.field->fillBox(x1, y1, x2, y2, colour);
    c_.field->setPen(pen);
}

void BoardWindow::removeHighlight() {
    const int c = spec_.cell;
    if (highlightX_ != -1 || highlightY_ != -1)
        xorBox(highlightX_ * c, highlightY_ * c, highlightX_ * c + c - 1, highlightY_ * c + c - 1,
               highlightColour_);
}

QString BoardWindow::describeCell(const CellInfo& info) {
    QString text = tr("ﾏｽ (%1, %2)").arg(info.x).arg(info.y);
    if (info.kind != 0) {
        const QString kinds[4] = {{}, tr("Blue"), tr("Red"), tr("Yellow")};
        const QString stage = info.stage == Stage::Egg     ? tr("ﾀﾏｺﾞ")
                              : info.stage == Stage::Young ? tr("子ｶﾞﾒ")
                                                           : tr("親ｶﾞﾒ");
        text += QLatin1Char('\n') + tr("%1の%2").arg(kinds[info.kind], stage);
        if (info.daysInStage)
            text += QLatin1Char('\n') + tr("この姿で %1日").arg(*info.daysInStage);
    }
    return text + QLatin1Char('\n') + tr("草 %1").arg(info.grass);
}

void BoardWindow::showInspector(QPoint logical) {
    const QPoint at = cellAt(logical);
    const std::optional<CellInfo> info =
        inspectable(session_.run()) ? inspectCell(s_, at.x(), at.y()) : std::nullopt;
    if (!info) {
        QToolTip::hideText();
        return;
    }
    Surface* field = c_.field;
    QToolTip::showText(field->mapToGlobal(field->toPixel(logical.x(), logical.y())),
                       describeCell(*info), field);
}

void BoardWindow::matrixMove(QPoint logical) {
    showInspector(logical);
    const QPoint at = cellAt(logical);
    cursorX_ = at.x();
    cursorY_ = at.y();
    // Drags report positions far outside the board; keep the lookup inside the grid.
    if (cursorX_ > kGridMaxX || cursorX_ < kGridMinX) cursorX_ = -3;
    if (cursorY_ > kGridMaxY || cursorY_ < kGridMinY) cursorY_ = -3;
    if (!session_.canHighlight(cursorX_, cursorY_)) return;
    removeHighlight();
    const int c = spec_.cell;
    const Rgb colour = kCursorColor[session_.selectedKind()];
    xorBox(cursorX_ * c, cursorY_ * c, cursorX_ * c + c - 1, cursorY_ * c + c - 1, colour);
    highlightX_ = cursorX_;
    highlightY_ = cursorY_;
    highlightColour_ = colour;
}

void BoardWindow::mouseOutsideMatrix() {
    QToolTip::hideText();
    if (session_.run() != RunState::Placing) return;
    removeHighlight();
    highlightX_ = highlightY_ = -1;
}

void BoardWindow::matrixPress(QPoint logical) {
    const QPoint at = cellAt(logical);
    cursorX_ = at.x();
    cursorY_ = at.y();
    if (!session_.canPlace(cursorX_, cursorY_)) {
        services_.beep();
        return;
    }
    const int c = spec_.cell;
    const int kind = session_.selectedKind();
    if (size_ == BoardSize::Standard) {
        if (highlightX_ != -1 || highlightY_ != -1)
            xorBox(highlightX_ * c, highlightY_ * c, highlightX_ * c + c - 1,
                   highlightY_ * c + c - 1, rgb(255, 255, 255));
    } else {
        removeHighlight();
    }
    drawPlaced(cursorX_, cursorY_, kind);
    highlightX_ = highlightY_ = -1;
    session_.place(cursorX_, cursorY_);
}

void BoardWindow::drawPlaced(int x, int y, int kind) {
    const int c = spec_.cell;
    if (size_ == BoardSize::Standard) {
        // The sprite box's picture on white covers a highlight standing on the cell.
        c_.field->copySprite(c_.kindPictures[kind]->icon(), x * c, y * c, c, rgb(255, 255, 255));
    } else {
        xorBox(x * c + 2, y * c + 2, x * c + 5, y * c + 5, kCursorColor[kind]);
        c_.field->setPen(Surface::Pen::Copy);
        c_.field->pixel(x * c + 4, y * c + 4, 0);
        c_.field->setPen(Surface::Pen::Xor);
    }
}

void BoardWindow::showRecording(bool on) {
    record_->setChecked(on);
}

QSize BoardWindow::fieldSize() const {
    return c_.field->image().size();
}

const std::uint32_t* BoardWindow::fieldPixels() const {
    return reinterpret_cast<const std::uint32_t*>(c_.field->image().constBits());
}

void BoardWindow::command1Click() {
    session_.pressButton();
}

void BoardWindow::setControlsEnabled(bool enabled) {
    c_.field->setEnabled(enabled);
    for (int k = 1; k <= 3; ++k) c_.kindPictures[k]->setEnabled(enabled);
    for (ClickLabel* l : c_.kindLabels)
        if (l) l->setEnabled(enabled);
}

void BoardWindow::setMessage(const QString& text) {
    if (c_.message) c_.message->setText(text);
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
