// Random play: a seeded stream of player actions on the real windows (offscreen), with the
// world and the windows checked after every action. On a failure it prints the seed and the
// actions that led there, so the run replays with --seed.
//   random_play [--seed N] [--actions M]
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/worldfiles.h"
#include "sim/invariants.h"
#include "ui/assets.h"
#include "ui/services.h"

namespace poko {
namespace {

// Plays the game through its own widgets while keeping a small model of what the game should look
// like. Each round, act draws one weighted action and logs it, then check compares windows, run
// state and field with the model; steps of the world get a stricter check in afterStep. A mismatch
// throws this type, which unwinds to run, where the end of the log is printed. One generator
// supplies the actions and the answers to questions, so the order of its draws is part of what a
// seed means. When a game finishes, run replaces it with a new one and goes on.
struct Failure {
    std::string what;
};

using Run = RunState;

// The file dialogs answered by the player: a name chosen in advance.
class PlayerDialogs : public WorldFileDialogs {
  public:
    QString fileToOpen(QWidget*) override { return name; }
    QString fileToSave(QWidget*, const QString&) override { return name; }

    // saveOrOpen sets this before it triggers a file menu item.
    QString name;
};

// The player is also the Services object handed to each Game, so the questions the windows ask
// come back here and are answered during the action that caused them.
class RandomPlay : public Services {
  public:
    RandomPlay(std::uint32_t seed, long actions) : seed_(seed), actions_(actions), rng_(seed) {}

    // The player's answers to the windows' questions; no box is ever shown. Messages are
    // counted: a refused file is told in one.
    void beep() override {}
    void showMessage(QWidget*, const QString&, const QString&) override { ++messages_; }
    // The answer takes a draw from the shared generator, so one question more or less changes all
    // actions after it.
    bool askOkCancel(QWidget*, const QString&, const QString&) override { return pick(2) == 0; }

    int run() {
        std::filesystem::create_directories(files_);
        // Removes the folder of saves on both ways out of run, after the summary and after a
        // failure. It holds its own copy of the path.
        struct Cleanup {
            std::string dir;
            ~Cleanup() { std::filesystem::remove_all(dir); }
        } cleanup{files_};
        try {
            newSession();
            for (long i = 0; i < actions_; ++i) {
                act();
                check();
                // A finished game is replaced here, between two actions, when none of its own code
                // is running any more.
                if (finished_) newSession();
            }
        } catch (const Failure& f) {
            std::fprintf(
                stderr,
                "random play failed: %s\nreplay with: random_play --seed %u --actions %ld\n",
                f.what.c_str(), seed_, actions_);
            // At most the last 60 actions are shown: with 100 logged, entries 40 to 99. The size
            // is tested first because an unsigned subtraction would wrap for a shorter log.
            const std::size_t from = log_.size() > 60 ? log_.size() - 60 : 0;
            std::fprintf(stderr, "actions %zu..%zu of this game:\n", from, log_.size());
            for (std::size_t i = from; i < log_.size(); ++i)
                std::fprintf(stderr, "  %s\n", log_[i].c_str());
            return 1;
        }
        std::printf("random play: %ld actions, %d games, %ld steps, %d strikes, seed %u\n",
                    actions_, games_, steps_, strikes_, seed_);
        return 0;
    }

  private:
    // A number from 0 to n - 1; n must be at least 1, or the distribution's range is invalid.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    void say(std::string line) { log_.push_back(std::move(line)); }
    // The message names the last logged action, so an action has to call say before it does
    // anything that can fail.
    void fail(const std::string& what) {
        throw Failure{what + " (after: " + (log_.empty() ? "" : log_.back()) + ")"};
    }

    void newSession() {
        // The old game goes before the new one is built, and the widgets it left to deleteLater
        // are destroyed by sending those events now instead of in the middle of the next game.
        game_.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Strikes play fast: many of them fit into a run.
        game_ = std::make_unique<Game>(Assets::get(), *this, StrikeTiming{0.05, 1});
        // The pointer leads into the current game and has to be renewed with each one.
        s_ = &game_->world();
        // Each game gets its own seed: with --seed 7 the first world uses 7 and the second 8. The
        // action generator is not reseeded, so a later game is reached again only by replaying the
        // run from its start.
        s_->rng.useSeed(seed_ + static_cast<std::uint32_t>(games_));
        condDefault(*s_);
        mtrReset(*s_);
        game_->setFileDialogs(&dialogs_);
        // The signal only sets a flag. Destroying the game here would delete it while it is still
        // emitting.
        QObject::connect(game_.get(), &Game::finished, [this] { finished_ = true; });
        finished_ = false;
        sizePaused_ = false;
        crater_.reset();
        ++games_;
        log_.clear();
        say("new game");
        StartWindow* start = game_->showStart();
        start->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        QApplication::processEvents();
    }

    BoardWindow* board() { return game_->board(); }
    // True without a board, with a disabled one, or while a meteor is still falling. Once it has
    // landed, the meteor alone no longer blocks input.
    bool inputBlocked() {
        BoardWindow* b = board();
        return !b || !b->isEnabled() || (game_->meteor() && game_->meteor()->falling());
    }

    void act() {
        BoardWindow* b = board();
        if (!b) fail("no board in use");
        // The limits are cumulative, so the width of a band is its share in percent: 40 to 51
        // gives timePasses 12. Changing a limit or the order makes every seed play another run.
        const int dice = pick(100);
        if (dice < 4) return placeQuickly(b);
        if (dice < 14) return mouseOnField(b, false);
        if (dice < 22) return mouseOnField(b, true);
        if (dice < 25) return dragReport(b);
        if (dice < 28) return moveOutside(b);
        if (dice < 33) return chooseKind(b);
        if (dice < 40) return clickButton(b);
        if (dice < 52) return timePasses(b, 1 + pick(20));
        if (dice < 60) return menu(b);
        if (dice < 74) return useDialog();
        if (dice < 78) return forceStrike(b);
        if (dice < 81) return saveOrOpen(b);
        if (dice < 93) return events(1 + pick(40));
        if (dice < 99) return fastForward(b);
        // One chance in five within a band of one percent: the board is closed about once in 500
        // actions, or six times in 3000.
        if (pick(5) == 0) {
            say("close the board");
            b->close();
            return;
        }
        return events(5);
    }

    // A press or a move somewhere on the field surface, margins and frame included.
    void mouseOnField(BoardWindow* b, bool press) {
        Surface* m = b->controls().field;
        const QPoint at(pick(m->width()), pick(m->height()));
        say(std::string(press ? "press " : "move ") + std::to_string(at.x()) + "," +
            std::to_string(at.y()));
        if (press) {
            // One click in four uses the right button.
            QTest::mouseClick(m, pick(4) == 0 ? Qt::RightButton : Qt::LeftButton, {}, at);
        } else {
            QTest::mouseMove(m, at);
        }
    }

    // A player placing turtle after turtle until placement ends.
    void placeQuickly(BoardWindow* b) {
        say("place quickly");
        Surface* m = b->controls().field;
        // A click can end the placement or the game, so board, run state and flag are tested again
        // before each one. The limit of 60 ends the loop when too many clicks place nothing.
        for (int i = 0; i < 60 && board() && game_->session().run() == Run::Placing && !finished_;
             ++i) {
            if (pick(4) == 0)
                QTest::mouseClick(b->controls().kindPictures[1 + pick(3)], Qt::LeftButton);
            const QPoint at(pick(m->width()), pick(m->height()));
            QTest::mouseMove(m, at);
            QTest::mouseClick(m, Qt::LeftButton, {}, at);
        }
    }

    // Move reports keep coming while a button is held and the mouse leaves the board.
    void dragReport(BoardWindow* b) {
        // isEnabledTo asks about the field only up to the board, so this second test catches a
        // field that is switched off on an enabled board.
        if (inputBlocked() || !b->controls().field->isEnabledTo(b))
            return say("drag (board takes no input)");
        // Both coordinates run from -2000 to 1999, so negative points and points far beyond the
        // board occur.
        const QPoint at(pick(4000) - 2000, pick(4000) - 2000);
        say("drag report " + std::to_string(at.x()) + "," + std::to_string(at.y()));
        b->matrixMove(at);
    }

    void moveOutside(BoardWindow* b) {
        QWidget* panel = b->centralWidget();
        const QPoint at(pick(panel->width()), pick(panel->height()));
        say("move outside " + std::to_string(at.x()) + "," + std::to_string(at.y()));
        QTest::mouseMove(panel, at);
    }

    void chooseKind(BoardWindow* b) {
        const int kind = 1 + pick(3);
        // A board may have no labels; then the first pointer is null, the picture is used and no
        // draw is spent.
        const bool label = b->controls().kindLabels[0] && pick(2) == 0;
        say("kind " + std::to_string(kind) + (label ? " (label)" : " (picture)"));
        // The labels are indexed from 0 and the pictures from 1: kind 2 is kindLabels[1] but
        // kindPictures[2].
        QWidget* target = label ? static_cast<QWidget*>(b->controls().kindLabels[kind - 1])
                                : static_cast<QWidget*>(b->controls().kindPictures[kind]);
        QTest::mouseClick(target, Qt::LeftButton);
    }

    void clickButton(BoardWindow* b) {
        QPushButton* button = b->controls().runButton;
        // The caption is logged before the click, which may change it.
        say("button \"" + button->text().toStdString() + "\"");
        QTest::mouseClick(button, Qt::LeftButton);
        // The pause left by choosing the size in use ends once the button has been used.
        if (board() && game_->session().run() != Run::Held) sizePaused_ = false;
    }

    void timePasses(BoardWindow* b, int ticks) {
        say("time passes: " + std::to_string(ticks) + " ticks");
        for (int i = 0; i < ticks && !finished_; ++i) {
            b = board();
            // A step can close the board or stop the clock, for instance by starting something
            // that pauses the game, so both are asked again before each tick.
            if (!b || !game_->ticking()) break;
            // Steps the game directly instead of waiting for its timer, so many days pass without
            // real time.
            game_->tick();
            ++steps_;
            afterStep();
        }
    }

    void menu(BoardWindow* b) {
        static const char* const items[] = {"mnuFileItem0", "mnuGragh",     "mnuSizeItem0",
                                            "mnuSizeItem1", "mnuTimeline",  "setup0",
                                            "setup1",       "mnuHelpItem0", "mnuHelpItem2"};
        // The 9 is the number of names in the table and has to change with it.
        std::string item = items[pick(9)];
        if (item == "setup0" || item == "setup1") {
            // The setup items have different names on the two boards: "setup1" becomes
            // mnuSetupItem1 on the standard board and mnuSetupItem10_1 on the other.
            item = (b->boardSize() == BoardSize::Standard ? "mnuSetupItem" : "mnuSetupItem10_") +
                   std::string(1, item.back());
        }
        if (inputBlocked()) return say("menu " + item + " (board takes no input)");
        say("menu " + item);
        if (item == "mnuSizeItem0" || item == "mnuSizeItem1") {
            // The last character of the item's name is the size's number, so mnuSizeItem1 gives
            // BoardSize 1.
            const auto mode = static_cast<BoardSize>(item.back() - '0');
            // Worked out before the trigger, while the board and run state are still the old ones.
            // Choosing the size already in use during Running, Held or Striking is what permits
            // the Held state in check; choosing the other size withdraws that.
            const bool pausesHere =
                mode == b->boardSize() &&
                (game_->session().run() == Run::Running || game_->session().run() == Run::Held ||
                 game_->session().run() == Run::Striking);
            sizePaused_ = pausesHere;
        }
        if (item == "mnuFileItem0") sizePaused_ = false;
        b->findChild<QAction*>(QString::fromStdString(item))->trigger();
    }

    // Saving leaves the game as it was and writes exactly its world; opening a file saved
    // earlier brings back exactly that world, and a damaged one is refused and changes nothing.
    void saveOrOpen(BoardWindow* b) {
        if (inputBlocked()) return say("save or open (board takes no input)");
        const std::string file = files_ + "/w" + std::to_string(pick(3)) + ".poko";
        dialogs_.name = QString::fromStdString(file);
        // Encoded with a plain flag and an empty strike, so that comparing two such strings
        // compares the worlds alone. The other sides are built in the same way.
        const std::string before = encodeWorld(SavedWorld{*s_, false, {}});
        auto saved = std::make_unique<SavedWorld>();
        // Only a readable file counts as existing; otherwise the action saves. This reading is
        // also what an opened world is compared with later.
        const bool exists = readWorldFile(file, *saved).ok();
        const int refusals = messages_;
        if (!exists || pick(2) == 0) {
            say("save " + file + (game_->meteor() ? " (during a strike)" : ""));
            const bool striking = game_->meteor() != nullptr;
            b->findChild<QAction*>(QStringLiteral("mnuFileSave"))->trigger();
            if (encodeWorld(SavedWorld{*s_, false, {}}) != before) fail("saving changed the world");
            // During a strike, or when a message was shown, the file is not compared with the
            // world. That the world itself is unchanged has already been checked.
            if (striking || messages_ != refusals) return;
            if (const Outcome read = readWorldFile(file, *saved); !read)
                fail("the save cannot be read back: " + read.message());
            if (encodeWorld(SavedWorld{saved->world, false, {}}) != before)
                fail("the save holds another world");
            return;
        }
        const bool damage = pick(4) == 0;
        say(std::string(damage ? "open damaged " : "open ") + file);
        if (damage) {
            std::string bytes = encodeWorld(*saved);
            // Flips one bit of one byte. An exclusive or with a nonzero value always changes the
            // byte, so the file is sure to differ from the good save.
            bytes[static_cast<std::size_t>(pick(static_cast<int>(bytes.size())))] ^= 0x10;
            std::FILE* f = std::fopen(file.c_str(), "wb");
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        b->findChild<QAction*>(QStringLiteral("mnuFileOpen"))->trigger();
        if (damage) {
            const std::string after = encodeWorld(SavedWorld{*s_, false, {}});
            // Exactly one message has to appear, and the world must be byte for byte what it was.
            if (messages_ != refusals + 1 || after != before)
                fail("a damaged file was not refused, or changed the world");
            // Frees the name, so that a later action saves there again instead of meeting the
            // damaged file.
            std::remove(file.c_str());
            return;
        }
        if (messages_ != refusals) fail("a save of this play was refused");
        if (encodeWorld(SavedWorld{*s_, false, {}}) !=
            encodeWorld(SavedWorld{saved->world, false, {}}))
            fail("the opened world is not the saved one");
        // The opened world replaces what the model knew. Clearing striking_ keeps trackStrike from
        // turning a strike of the former world into a crater of this one.
        sizePaused_ = false;
        striking_ = false;
        crater_.reset();
        // A strike saved at frame 5 is taken as a crater that the field may show for the rest of
        // this day.
        if (saved->strike.Frame == 5) {
            crater_ = saved->strike;
            craterDay_ = s_->DayCount;
        }
    }

    void useDialog() {
        std::vector<QWidget*> open;
        for (QWidget* w :
             {static_cast<QWidget*>(game_->conditions()), static_cast<QWidget*>(game_->speed()),
              static_cast<QWidget*>(game_->timeline()), static_cast<QWidget*>(game_->graph()),
              static_cast<QWidget*>(game_->about()), static_cast<QWidget*>(game_->help())}) {
            // Windows that do not exist are null and are skipped, as are hidden ones.
            if (w && w->isVisible()) open.push_back(w);
        }
        if (open.empty()) return events(2);
        QWidget* w = open[pick(static_cast<int>(open.size()))];
        const std::string name = w->objectName().toStdString();
        const int choice = pick(6);
        if (choice == 0) {
            say(name + ": close box");
            w->close();
        } else if (choice == 1) {
            auto* ok = w->findChild<QPushButton*>(QStringLiteral("Command1"));
            say(name + ": OK");
            if (ok) QTest::mouseClick(ok, Qt::LeftButton);
        } else if (choice == 1 && name == "FormTimeline") {
            say("FormTimeline: ここから続ける");
            QTest::mouseClick(game_->timeline()->playOnButton(), Qt::LeftButton);
        } else if (choice == 2 && name == "Form2") {
            say("Form2: 初期設定");
            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("Command2")),
                              Qt::LeftButton);
        } else if (choice == 3) {
            auto bars = w->findChildren<QScrollBar*>();
            auto boxes = w->findChildren<QCheckBox*>();
            if (!bars.isEmpty()) {
                QScrollBar* bar = bars[pick(static_cast<int>(bars.size()))];
                // Any value of the bar, both ends included; a bar that cannot move, with equal
                // ends, gives pick(1) and so its minimum.
                const int value = bar->minimum() + pick(bar->maximum() - bar->minimum() + 1);
                say(name + ": " + bar->objectName().toStdString() + " = " + std::to_string(value));
                // Asked before the bar moves, because moving it can change the day the session
                // stands on.
                const bool mayGoBack = game_->session().canGoBack();
                bar->setValue(value);
                if (name == "FormTimeline" && mayGoBack) dayShown();
            }
            if (!boxes.isEmpty() && pick(2) == 0) {
                QCheckBox* box = boxes[pick(static_cast<int>(boxes.size()))];
                say(name + ": toggle " + box->objectName().toStdString());
                QTest::mouseClick(box, Qt::LeftButton);
            }
        } else {
            events(2);
        }
    }

    void forceStrike(BoardWindow* b) {
        // A strike starts at the end of a step: play a day as the timer would, then let its
        // meteor draw hit. During a strike this only checks that no second one starts.
        if (game_->meteor()) {
            say("strike while one plays");
            game_->session().meteoStart(*s_);
            return;
        }
        // Only a running game takes steps, and a strike can start only after one.
        if (game_->session().run() != Run::Running) return say("strike (no step could start one)");
        say("step and strike");
        (void)b;
        game_->tick();
        ++steps_;
        afterStep();
        // A second start on top of this strike would test something else, which the branch at the
        // top already covers.
        if (game_->meteor()) return;  // the step's own draw hit
        game_->session().meteoStart(*s_);
        // Only strikes started here are counted; those the steps draw by themselves are not part
        // of the total that run prints.
        if (game_->meteor()) ++strikes_;
    }

    // Lets the event loop run: animation positions, impact frames, window repaints.
    void events(int rounds) {
        say("events x" + std::to_string(rounds));
        const int day = s_->DayCount;
        for (int i = 0; i < rounds && !finished_; ++i) {
            // Called before each round, because a strike may end while events are processed and
            // its last state can be read only as long as its window exists.
            trackStrike();
            QApplication::processEvents(QEventLoop::AllEvents, 2);
        }
        trackStrike();
        // The game's own timer may have played a day meanwhile; it is then checked like a step
        // made by hand.
        if (s_->DayCount != day) afterStep();
    }

    void fastForward(BoardWindow* b) {
        say("until the strike has landed or ended");
        QElapsedTimer clock;
        clock.start();
        (void)b;
        // Returns at once when there is no strike. The limit of three seconds keeps one that never
        // ends from hanging the run.
        while (game_->meteor() && !finished_ && clock.elapsed() < 3000) {
            trackStrike();
            QApplication::processEvents(QEventLoop::AllEvents, 2);
            // After the landing each round stops with a chance of one in three, so the next action
            // meets the impact at varying stages.
            if (game_->meteor() && !game_->meteor()->falling() && pick(3) == 0) break;
        }
        trackStrike();
    }

    void trackStrike() {
        if (MeteorWindow* m = game_->meteor()) {
            // Kept as a copy, since the window is gone by the time its strike is needed as a
            // crater.
            lastStrike_ = m->strike();
            striking_ = true;
        } else if (striking_) {
            striking_ = false;
            crater_ = lastStrike_;  // blasted, or cancelled: either way only until the next day
            craterDay_ = s_->DayCount;
        }
    }

    // The timeline's bar moved: the world may stand on another day of its past, whose crater
    // (if the day ended a strike) is the one its field may show; the board shows that day.
    void dayShown() {
        const std::optional<SavedWorld> now = game_->session().saved();
        if (now && now->strike.Frame == 5) {
            crater_ = now->strike;
            craterDay_ = s_->DayCount;
        } else if (now) {
            // A day without a landed strike has no crater. If the session returns nothing, the
            // crater known so far is kept.
            crater_.reset();
        }
        afterStep();
    }

    void afterStep() {
        // The order matters: a strike that has just ended first becomes a crater dated today, and
        // the next line then drops only craters of other days. One dated day 130 is gone at day
        // 131.
        trackStrike();
        if (crater_ && s_->DayCount != craterDay_) crater_.reset();
        // An Outcome tests as true when all is well, so !fault means that a rule was broken.
        if (const Outcome fault = checkInvariants(*s_, crater_); !fault)
            fail("after a step: " + fault.message());
        BoardWindow* b = board();
        if (!b) return;
        const BoardControls& c = b->controls();
        // The counters must show the plain digits of the world's numbers, without padding or
        // separators.
        const bool shown = c.totalCount->text() == QString::number(s_->Population) &&
                           c.dayCount->text() == QString::number(s_->DayCount) &&
                           c.kindCounts[1]->text() == QString::number(s_->KindCount[1]) &&
                           c.kindCounts[2]->text() == QString::number(s_->KindCount[2]) &&
                           c.kindCounts[3]->text() == QString::number(s_->KindCount[3]);
        if (!shown) fail("counters on screen differ from the census");
    }

    void check() {
        trackStrike();
        // A finished game may have no board left, and the checks below need one.
        if (finished_) return;
        if (crater_ && s_->DayCount != craterDay_) crater_.reset();
        // Looks at the field after every action; checkInvariants, by contrast, runs only where a
        // day was played or shown.
        if (const Outcome fault = checkField(*s_, crater_); !fault) fail(fault.message());

        int shown = 0;
        // Both sizes are asked, so two boards showing at once are noticed as well as none.
        for (const BoardSize size : {BoardSize::Standard, BoardSize::Mini}) {
            BoardWindow* b = game_->board(size);
            if (b && b->isVisible()) ++shown;
        }
        MeteorWindow* m = game_->meteor();
        if (shown != 1) fail(std::to_string(shown) + " boards shown");

        BoardWindow* b = board();
        const BoardControls& c = b->controls();
        const bool clock = game_->ticking();
        const bool field = c.field->isEnabledTo(b);
        const Run run = game_->session().run();
        // The two must agree both ways: no strike window outside Striking, and no Striking without
        // its window.
        if ((m != nullptr) != (run == Run::Striking)) fail("a strike shown but not played");
        // Field and clock are never on together: placing, placed and paused have the field on and
        // the clock off, running and striking the reverse, and held has both off.
        switch (run) {
            case Run::Placing:
            case Run::Placed:
            case Run::Paused:
                if (clock || !field) fail("placing, placed or paused state broken");
                break;
            case Run::Running:
                if (field || !clock) fail("running state broken");
                break;
            case Run::Held:
                // Held is accepted only if the model saw the player choose the size already in
                // use.
                if (field || clock || !sizePaused_) fail("held state broken");
                break;
            case Run::Striking:
                if (field || !clock) fail("striking state broken");
                break;
        }
        // Together these two lines demand that the run button is enabled exactly when no strike is
        // playing.
        if (m && c.runButton->isEnabledTo(b)) fail("button enabled during a strike");
        if (!m && !c.runButton->isEnabledTo(b)) fail("button left disabled");
    }

    std::uint32_t seed_;
    long actions_;
    std::mt19937 rng_;
    std::unique_ptr<Game> game_;
    WorldState* s_ = nullptr;  // the game's world
    // Actions of the current game only; newSession empties it.
    std::vector<std::string> log_;
    bool finished_ = false;
    bool sizePaused_ = false;
    bool striking_ = false;
    // Renewed by trackStrike while a meteor window exists, and read when it has gone.
    Strike lastStrike_;
    // The crater the field may show, valid only while the world's day equals craterDay_.
    std::optional<Strike> crater_;
    int craterDay_ = 0;
    PlayerDialogs dialogs_;
    // Only ever counts up, so saveOrOpen notes it before an action and compares afterwards.
    int messages_ = 0;
    // The saves of this play, in a folder of its own.
    std::string files_ =
        (std::filesystem::temp_directory_path() / ("random_play_" + std::to_string(::getpid())))
            .string();
    int games_ = 0;
    // Days played by calling tick; those the game's timer plays during events are not included.
    long steps_ = 0;
    int strikes_ = 0;
};

}  // namespace
}  // namespace poko

// QTest reports clicks on disabled widgets and the offscreen platform its limits; a random
// player causes plenty of both, and they are not faults.
void quietHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // Messages are recognised by a fragment of their text; whatever matches none of these still
    // goes to standard error.
    if (message.contains(QLatin1String("not accepted by receiving widget")) ||
        message.contains(QLatin1String("This plugin does not support")) ||
        message.contains(QLatin1String("XDG_RUNTIME_DIR"))) {
        return;
    }
    std::fprintf(stderr, "%s\n", qPrintable(message));
    // Ends the process on the spot, so the action log that run prints for a Failure does not
    // appear.
    if (type == QtFatalMsg) std::abort();
}

int main(int argc, char** argv) {
    // Must precede the QApplication, which chooses its platform when it is constructed. The
    // handler is installed before it too, so that messages from the startup are filtered.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietHandler);
    QApplication app(argc, argv);
    // Between two games no window is open, and that must not count as the end of the application.
    app.setQuitOnLastWindowClosed(false);
    std::uint32_t seed = 1;
    long actions = 3000;
    // Arguments are read in pairs of name and value; a last name without a value is left unread
    // and the default stays.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--seed") == 0)
            seed = static_cast<std::uint32_t>(std::strtoul(argv[i + 1], nullptr, 10));
        if (std::strcmp(argv[i], "--actions") == 0) actions = std::strtol(argv[i + 1], nullptr, 10);
    }
    // The player is a temporary that dies at the end of this statement, before app, so its windows
    // are destroyed while the QApplication they need still exists.
    return poko::RandomPlay(seed, actions).run();
}
