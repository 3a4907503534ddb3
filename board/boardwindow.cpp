// Board window: load routine, drawing of the field, placement and the run control.
#include "board/boardwindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QToolTip>
#include <algorithm>
#include <iterator>
#include <utility>

#include "ui/accessible.h"
#include "ui/facetext.h"
#include "ui/services.h"

namespace poko {
// Sets up in dependency order: the panel and its look first, then spec_.build, which fills c_,
// then the renderer's canvases, signals, event filters, accessible names and tab order, all of
// which use the pointers in c_. Menus come last; buildMenus also sets record_, which showRecording
// needs.
BoardWindow::BoardWindow(BoardSize size, Session& session, FaceModel& face, const Assets& assets,
                         Services& services)
    : size_(size),
      spec_(size == BoardSize::Standard ? standardSpec() : miniSpec()),
      session_(session),
      face_(face),
      s_(session.world()),
      assets_(assets),
      services_(services),
      panel_(new BoardPanel(this)),
      renderer_(size) {
    setObjectName(QLatin1String(spec_.objectName));
    // The caption is text from the design table, so it is looked up under the table's own
    // translation context; tr() would search under this class's name and not find it there.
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
    // The panel fills itself with the Window colour it inherits from the palette set above.
    panel_->setAutoFillBackground(true);
    setCentralWidget(panel_);
    // What follows uses the field, overlay, run button, counters and kind pictures 1 to 3 without
    // a null check, so a build function must create them for either size. The kind labels,
    // pictures 4 to 9 and the message may stay null, as they do on the mini board.
    c_ = spec_.build(panel_, assets);
    c_.field->showCanvas(renderer_.field());
    c_.meteorOverlay->showCanvas(renderer_.overlay());

    // Without tracking, Qt reports moves only while a button is held. eventFilter takes a plain
    // move over the panel as the sign that the pointer has left the field.
    panel_->setMouseTracking(true);
    panel_->installEventFilter(this);
    // The field takes the keyboard after the run button, by a click or Tab.
    c_.field->setFocusPolicy(Qt::StrongFocus);
    QWidget::setTabOrder(c_.runButton, c_.field);
    c_.field->installEventFilter(this);
    connect(c_.field, &Surface::mouseMoved, this, &BoardWindow::matrixMove);
    connect(c_.field, &Surface::mousePressed, this, &BoardWindow::matrixPress);
    connect(c_.runButton, &QPushButton::clicked, this, &BoardWindow::command1Click);
    // Screen readers read the counters as texts, the kinds as a group of radio buttons that Tab
    // reaches before the run button, and the field as a picture with its counts.
    setAccessibleRole(c_.totalCount, QAccessible::StaticText);
    // kindCounts and kindPictures are indexed by kind, 1 to 3, with slot 0 unused; kindLabels
    // starts at 0 and is read with k - 1.
    for (int k = 1; k <= 3; ++k) setAccessibleRole(c_.kindCounts[k], QAccessible::StaticText);
    setAccessibleRole(c_.dayCount, QAccessible::StaticText);
    setAccessibleRole(c_.field, QAccessible::Graphic);
    setAccessibleRole(c_.meteorOverlay, QAccessible::Graphic);
    c_.meteorOverlay->setAccessibleName(tr("隕石"));
    QWidget* previous = nullptr;
    for (int k = 1; k <= 3; ++k) {
        SpriteBox* picture = c_.kindPictures[k];
        setAccessibleRole(picture, QAccessible::RadioButton);
        picture->setAccessibleName(faceText(FaceModel::kindName(k)));
        picture->setFocusPolicy(Qt::StrongFocus);
        picture->installEventFilter(this);
        if (previous) QWidget::setTabOrder(previous, picture);
        previous = picture;
    }
    // Only the standard board has pictures here. They are described as graphics, not radio
    // buttons, since they choose nothing.
    for (std::size_t i = 4; i < c_.kindPictures.size(); ++i)
        if (c_.kindPictures[i]) {
            setAccessibleRole(c_.kindPictures[i], QAccessible::Graphic);
            c_.kindPictures[i]->setAccessibleName(
                faceText(FaceModel::pictureName(static_cast<int>(i))));
        }
    // The title picture reads as the game's name.
    for (const char* name : {"Picture1", "Image1"})
        if (auto* picture = panel_->findChild<QWidget*>(QLatin1String(name)))
            picture->setAccessibleName(windowTitle());
    // The loop has chained the kinds 1, 2, 3, so previous is now the third picture and the run
    // button follows it.
    QWidget::setTabOrder(previous, c_.runButton);
    for (int k = 1; k <= 3; ++k) {
        // k is captured by value, so each connection keeps its own kind after the loop ends.
        // Picture and label lead to the same chooseKind.
        connect(c_.kindPictures[k], &SpriteBox::clicked, this, [this, k] { chooseKind(k); });
        if (c_.kindLabels[k - 1])
            connect(c_.kindLabels[k - 1], &ClickLabel::clicked, this, [this, k] { chooseKind(k); });
    }
    buildMenus();
}

// The game entries only emit this window's signals; the menu code itself changes neither the
// session nor the world. Object names are set apart from the texts, so they stay the same in any
// translation.
void BoardWindow::buildMenus() {
    // Returns the action so that a caller can go on to add a shortcut.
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
    // Qt flips a checkable action before triggered arrives, so checked is already the new state
    // and its opposite is the old one. A click while not recording brings true, and the mark goes
    // back to false. setChecked does not emit triggered, so this cannot call itself; showRecording
    // sets the real state.
    connect(record_, &QAction::triggered, this, [this](bool checked) {
        record_->setChecked(!checked);
        emit recordChosen();
    });
    file->addSeparator()->setObjectName(QStringLiteral("mnuFileItem1"));
    // Leaving by the menu runs through closeEvent like the close box, so closed() is emitted
    // either way.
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
        // The entry's index is compared with the enum's number and also sent by sizeChosen, so the
        // order of the texts must follow the values of BoardSize.
        const bool mine = i == static_cast<int>(size_);
        action->setChecked(mine);
        // The click has flipped the mark, so it is put back to mine before the signal goes out.
        // Choosing the size already shown emits sizeChosen as well.
        connect(action, &QAction::triggered, this, [this, action, mine, i] {
            action->setChecked(mine);
            emit sizeChosen(i);
        });
    }
    item(view, "mnuTimeline", tr("タイムライン(&T)"), &BoardWindow::timelineChosen);

    QMenu* setup = menuBar()->addMenu(tr("設定(&S)"));
    setup->setObjectName(QStringLiteral("mnuFile2"));
    const bool standard = size_ == BoardSize::Standard;
    // The two boards give these entries different object names but the same texts and signals.
    item(setup, standard ? "mnuSetupItem0" : "mnuSetupItem10_0", tr("条件設定(&C)"),
         &BoardWindow::conditionsChosen);
    item(setup, standard ? "mnuSetupItem1" : "mnuSetupItem10_1", tr("速度(&S)"),
         &BoardWindow::speedChosen);

    QMenu* help = menuBar()->addMenu(tr("ﾍﾙﾌﾟ(&H)"));
    help->setObjectName(QStringLiteral("mnuFile3"));
    item(help, "mnuHelpItem0", tr("ｹﾞｰﾑの紹介(&G)"), &BoardWindow::helpChosen);
    help->addSeparator()->setObjectName(QStringLiteral("mnuHelpItem1"));
    item(help, "mnuHelpItem2", tr("ﾊﾞｰｼﾞｮﾝ情報(&A)"), &BoardWindow::aboutChosen);
    // A screen reader names each menu by its title.
    for (QMenu* menu : menuBar()->findChildren<QMenu*>())
        menu->setWindowTitle(QString(menu->title()).remove(QLatin1Char('&')));
}

// May run more than once for a window: sizes, position and the field's place are worked out afresh
// from the spec, the renderer is loaded, and the session loads the board last.
void BoardWindow::load(bool resumeRun) {
    const int c = spec_.cell;
    const QSize client(kAreaW * c + spec_.panelWidth, kAreaH * c + 35);
    panel_->setFixedSize(client);
    // The window's fixed size includes the menu bar, so its height is added; otherwise the panel
    // would lose that much at the bottom.
    setFixedSize(client.width(), client.height() + menuBar()->sizeHint().height());
    // Centred by the window's own size: the manager's frame is unknown until the window is
    // first shown, and a size with the frame at a later load would move the board each time.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(designPosition(screen->geometry(), size()));

    // The field is 5 pixels larger than its cells each way. With the client 35 higher than the
    // cells, its top lands at 35 - 5 - 15 = 15, the same gap as below it. Its left edge is
    // panelWidth - 5 - matrixRightMargin, so panelWidth must cover both. Changing the 35, 5 or 15
    // alone breaks this balance.
    const int w = kAreaW * c + 5, h = kAreaH * c + 5;
    c_.field->setGeometry(client.width() - w - spec_.matrixRightMargin, client.height() - h - 15, w,
                          h);
    renderer_.load();

    session_.loadBoard(resumeRun);
}

void BoardWindow::showOpenedWorld() {
    renderer_.showOpened(session_);
    // Another world, or another day of the past, is no news: a kind it lacks did not die out
    // just now.
    face_.countsShown();
    // Must come before showCounts, which announces extinctions between lastCounts_ and the present
    // counters. With both alike there is nothing to announce.
    lastCounts_ = face_.counters();
    showCounts();
}

// Brings the controls in line with a change of run state. Everything is read from one view taken
// at the start, while from and to serve what depends on the change itself: the renderer, the
// overlay and the announcement.
void BoardWindow::showRun(RunState from, RunState to) {
    const BoardView view = face_.board();
    c_.runButton->setText(faceText(view.runCaption));
    c_.runButton->setEnabled(view.runEnabled);
    renderer_.runChanged(from, to);
    // Leaving the strike is what hides the meteor overlay, whatever state comes next.
    if (from == RunState::Striking) c_.meteorOverlay->hide();
    if (!view.placementOpen) QToolTip::hideText();
    setControlsEnabled(view.placementOpen);
    setMessage(faceText(view.message));
    if (const std::optional<Text> said = FaceModel::runAnnouncement(from, to))
        announce(faceText(*said));
    showSpoken();
}

void BoardWindow::clearField() {
    renderer_.clear();
}

// Shows the current numbers, announces the kinds that died out since the last call, then refreshes
// the spoken texts.
void BoardWindow::showCounts() {
    // A counter repaints only when its number changes, and only where its digits are.
    auto show = [](Counter* counter, int value) { counter->setText(QString::number(value)); };
    face_.countsShown();
    const Counters counts = face_.counters();
    show(c_.totalCount, counts.population);
    for (int k = 1; k <= 3; ++k)
        show(c_.kindCounts[k], counts.kinds[static_cast<std::size_t>(k - 1)]);
    show(c_.dayCount, counts.day);
    for (const Text& gone : FaceModel::extinctions(lastCounts_, counts)) announce(faceText(gone));
    // Stored only after the comparison. Stored earlier, no extinction would be found; not stored
    // at all, the same one would be announced at every call.
    lastCounts_ = counts;
    showSpoken();
}

// Common path for clicks on a picture or label and for the keys in kindKey. showSpoken then moves
// the radio buttons' checked state to the new kind.
void BoardWindow::chooseKind(int kind) {
    session_.chooseKind(kind);
    showSpoken();
}

// Rewrites every accessible name and description from the present state. Nothing updates them by
// itself, so each method that changes counts, run state, kind or cursor has to call this
// afterwards.
void BoardWindow::showSpoken() {
    const SpokenCounts spoken = face_.spokenCounts();
    c_.totalCount->setAccessibleName(faceText(spoken.total));
    for (int k = 1; k <= 3; ++k)
        c_.kindCounts[k]->setAccessibleName(
            faceText(spoken.kinds[static_cast<std::size_t>(k - 1)]));
    c_.dayCount->setAccessibleName(faceText(spoken.day));
    c_.field->setAccessibleName(faceText(spoken.fieldName));
    QString field = faceText(spoken.fieldDescription);
    // While the keyboard's cursor shows, a screen reader reads its cell in the inspector's words.
    if (cursorSpoken_) {
        const FieldPoint cell = face_.cursor();
        if (const std::optional<CellInfo> info = inspectCell(session_.world(), cell.x, cell.y))
            field += QLatin1Char('\n') + faceLines(FaceModel::describe(*info));
    }
    c_.field->setAccessibleDescription(field);
    // At most one kind matches, so the three pictures read as a radio group with a single choice.
    const int selected = face_.board().selectedKind;
    for (int k = 1; k <= 3; ++k) setAccessibleChecked(c_.kindPictures[k], k == selected);
}

// The text goes on the window itself, so it does not replace the field's description, which
// showSpoken keeps.
void BoardWindow::announce(const QString& text) {
    // Qt has no announcement of its own here: a changed description is read out.
    setAccessibleDescription(text);
}

// Returns true when the key was used, which makes eventFilter stop it there; any other key, such
// as Tab, goes on to Qt's normal handling.
bool BoardWindow::kindKey(int kind, int key) {
    switch (key) {
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            chooseKind(kind);
            return true;
        case Qt::Key_Left:
        case Qt::Key_Up:
        case Qt::Key_Right:
        case Qt::Key_Down: {
            const int step = key == Qt::Key_Left || key == Qt::Key_Up ? -1 : 1;
            // Wraps round within 1 to 3. Left from kind 1 gives (0 - 1 + 3) % 3 + 1 = 3, and Right
            // from kind 3 gives (2 + 1 + 3) % 3 + 1 = 1. The + 3 is needed because % in C++ yields
            // a negative result for a negative number.
            const int next = (kind - 1 + step + 3) % 3 + 1;
            chooseKind(next);
            // Focus follows the choice, so the next arrow key starts from the newly chosen kind.
            c_.kindPictures[next]->setFocus(Qt::OtherFocusReason);
            return true;
        }
        default:
            return false;
    }
}

QPoint BoardWindow::cellAt(QPoint p) const {
    const Point at = FieldRenderer::cellAt(size_, {p.x(), p.y()});
    return {at.x, at.y};
}

// Takes a point in the field's logical coordinates. The cell under it decides the text, while the
// point itself, turned into widget pixels and then screen ones, decides where the tip stands. A
// point with no lines to show hides the tip.
void BoardWindow::showInspector(QPoint logical) {
    const QPoint at = cellAt(logical);
    const std::optional<std::vector<Text>> lines = face_.inspector({at.x(), at.y()});
    if (!lines) {
        QToolTip::hideText();
        return;
    }
    Surface* field = c_.field;
    QToolTip::showText(field->mapToGlobal(field->toPixel(logical.x(), logical.y())),
                       faceLines(*lines), field);
}

// Treats the keyboard's cursor like a mouse pointer at the same point, so highlight and tip take
// the same path for both.
void BoardWindow::pointCursor() {
    const FieldPoint p = face_.cursorPoint();
    renderer_.pointerMoved(session_, {p.x, p.y});
    showInspector({p.x, p.y});
    // Set before showSpoken, which adds the cell's text to the field's description only while this
    // is true.
    cursorSpoken_ = true;
    showSpoken();
}

bool BoardWindow::fieldKey(int key) {
    static constexpr std::pair<int, FieldKey> kKeys[] = {
        {Qt::Key_Left, FieldKey::Left},    {Qt::Key_Right, FieldKey::Right},
        {Qt::Key_Up, FieldKey::Up},        {Qt::Key_Down, FieldKey::Down},
        {Qt::Key_Return, FieldKey::Place}, {Qt::Key_Enter, FieldKey::Place},
        {Qt::Key_Space, FieldKey::Place},  {Qt::Key_1, FieldKey::Kind1},
        {Qt::Key_2, FieldKey::Kind2},      {Qt::Key_3, FieldKey::Kind3},
    };
    const auto found = std::find_if(std::begin(kKeys), std::end(kKeys),
                                    [key](const auto& k) { return k.first == key; });
    // Keys outside the table are left to Qt, so Tab can still leave the field.
    if (found == std::end(kKeys)) return false;
    // A true result asks for a press at the cursor, which then goes through the renderer as a
    // mouse press does, with the same beep when it is refused.
    if (face_.key(found->second, session_)) {
        const FieldPoint p = face_.cursorPoint();
        if (!renderer_.press(session_, {p.x, p.y})) services_.beep();
    }
    // The tip tells what now stands on the cell.
    pointCursor();
    return true;
}

void BoardWindow::matrixMove(QPoint logical) {
    showInspector(logical);
    renderer_.pointerMoved(session_, {logical.x(), logical.y()});
}

// Runs when the pointer moves onto the panel and when Tab leaves the field. The cell's text drops
// out of the field's description at the next showSpoken.
void BoardWindow::mouseOutsideMatrix() {
    cursorSpoken_ = false;
    QToolTip::hideText();
    renderer_.pointerLeft(session_);
}

void BoardWindow::matrixPress(QPoint logical) {
    if (!renderer_.press(session_, {logical.x(), logical.y()})) services_.beep();
}

void BoardWindow::showRecording(bool on) {
    // setChecked emits no triggered signal, so showing the state never sends recordChosen.
    record_->setChecked(on);
}

// The size of the renderer's canvas, not of the widget; it goes with fieldPixels, which hands out
// that canvas's own pixels without copying them here.
QSize BoardWindow::fieldSize() const {
    return {renderer_.field().width(), renderer_.field().height()};
}

const std::uint32_t* BoardWindow::fieldPixels() const {
    return renderer_.field().pixels();
}

// The caption and enabled state are not touched here; showRun sets them when the run state
// changes.
void BoardWindow::command1Click() {
    session_.pressButton();
}

// The run button is left out because showRun enables it by its own rule, runEnabled, so it can
// stay usable while placement is closed.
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

// Returning true swallows an event; the rest goes on to its control. Keys are offered to the kind
// pictures first, then to the field.
bool BoardWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        for (int k = 1; k <= 3; ++k)
            if (watched == c_.kindPictures[k] && kindKey(k, static_cast<QKeyEvent*>(event)->key()))
                return true;
    }
    // The move is only noticed here, not consumed, so the panel still receives it.
    if (watched == panel_ && event->type() == QEvent::MouseMove) mouseOutsideMatrix();
    if (watched == c_.field) {
        switch (event->type()) {
            case QEvent::KeyPress:
                if (fieldKey(static_cast<QKeyEvent*>(event)->key())) return true;
                break;
            case QEvent::FocusIn: {
                // Reached by the keyboard: the cursor shows where the keys act.
                const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
                // Focus gained by a click is left out, since the mouse already has its own
                // highlight and tip, and the cursor would pull them to another cell.
                if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) pointCursor();
                break;
            }
            case QEvent::FocusOut: {
                // Left by the keyboard: the cursor goes, as the pointer's highlight does.
                const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
                // Focus lost for another reason, such as switching to another window, leaves the
                // cursor showing.
                if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
                    mouseOutsideMatrix();
                break;
            }
            default:
                break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace poko
