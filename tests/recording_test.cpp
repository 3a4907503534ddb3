// Recording the field in the game: the frames are the board's field day by day and impact by
// impact, the file appears whole when the recording ends, and a failure to write is told while
// the game goes on.
#include <QAction>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/file_game_fixture.h"
#include "tests/gif_frames.h"

namespace poko::test {
namespace {

class RecordingTest : public FileGameTest {
  protected:
    RecordingTest() : FileGameTest("recording") {}

    QAction* recordItem() { return board()->findChild<QAction*>(QStringLiteral("mnuFileRecord")); }
    void record(const fs::path& file) {
        dialogs.recordName = QString::fromStdString(file.string());
        recordItem()->trigger();
    }
    int pokosim(const std::string& args) {
        return std::system((std::string(POKOSIM_PATH) + " " + args + " >/dev/null").c_str());
    }
    // A world on day 300 whose meteor strikes on day 323, opened on the standard board.
    void openDay300() {
        ASSERT_EQ(pokosim("--seed 1 --days 300 --save " + (dir / "day300.poko").string()), 0);
        open(0);
        dialogs.openName = QString::fromStdString((dir / "day300.poko").string());
        board()->findChild<QAction*>(QStringLiteral("mnuFileOpen"))->trigger();
        ASSERT_TRUE(services.messages.isEmpty()) << services.messages.join('\n').toStdString();
        ASSERT_EQ(s.DayCount, 300);
    }
    // Runs the game tick by tick until `day`, keeping the field after every tick that moved
    // the day on: what the board showed the player, day by day.
    std::vector<std::vector<std::uint32_t>> runTo(int day) {
        std::vector<std::vector<std::uint32_t>> shown;
        clickButton();
        while (s.DayCount < day) {
            const int before = s.DayCount;
            game->tick();
            if (s.DayCount != before) {
                const QSize size = board()->fieldSize();
                const std::uint32_t* p = board()->fieldPixels();
                shown.emplace_back(p, p + size.width() * size.height());
            }
        }
        clickButton();
        return shown;
    }
    // The messages shown once the event loop has run.
    QStringList told() {
        QCoreApplication::processEvents();
        return services.messages;
    }
};

TEST_F(RecordingTest, TheFileHoldsTheFieldOfEveryDayAndEveryImpactAsTheBoardShowedIt) {
    openDay300();
    const fs::path file = dir / "run.gif";
    record(file);
    EXPECT_EQ(dialogs.proposed, QStringLiteral("300日目から.gif"));
    EXPECT_TRUE(game->recording());
    EXPECT_TRUE(recordItem()->isChecked());
    const std::vector<std::vector<std::uint32_t>> shown = runTo(330);
    EXPECT_FALSE(fs::exists(file)) << "the file appears when the recording ends";
    recordItem()->trigger();
    EXPECT_FALSE(game->recording());
    EXPECT_FALSE(recordItem()->isChecked());
    ASSERT_TRUE(told().isEmpty()) << services.messages.join('\n').toStdString();

    const ::test::DecodedGif gif = ::test::decodeGif(slurp(file));
    EXPECT_EQ(gif.width, board()->fieldSize().width());
    EXPECT_EQ(gif.height, board()->fieldSize().height());
    ASSERT_EQ(gif.frames.size(), shown.size());
    ASSERT_EQ(shown.size(), 30u) << "a frame a day, the strike's impact days among them";
    int impacts = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_TRUE(gif.frames[i].pixels == shown[i]) << "frame " << i;
        const int delay = gif.frames[i].delayCs;
        impacts += delay == 10;
        EXPECT_TRUE(delay == 10 || delay == 50) << "frame " << i << ": " << delay;
    }
    EXPECT_EQ(impacts, 2) << "the strike of day 323 hits on days 324 and 325";

    // pokosim records the same world's same days: the same pictures, shown as long.
    ASSERT_EQ(pokosim("--load " + (dir / "day300.poko").string() + " --days 30 --gif " +
                      (dir / "pokosim.gif").string()),
              0);
    const ::test::DecodedGif headless = ::test::decodeGif(slurp(dir / "pokosim.gif"));
    ASSERT_EQ(headless.frames.size(), gif.frames.size());
    for (std::size_t i = 0; i < gif.frames.size(); ++i) {
        EXPECT_TRUE(headless.frames[i].pixels == gif.frames[i].pixels) << "frame " << i;
        EXPECT_EQ(headless.frames[i].delayCs, gif.frames[i].delayCs) << "frame " << i;
    }
}

// A placement by hand recorded from its first day, and the same placement run by pokosim.
TEST_F(RecordingTest, APlacementRecordedFromTheStartIsWhatPokosimRecords) {
    open(0);
    placeThirty();
    std::string places;
    for (int i = 0; i < 30; ++i) {
        places += std::to_string(2 + (i * 3) % 31) + " " + std::to_string(2 + (i / 10) * 7) + " " +
                  std::to_string(1 + i % 3) + "\n";
    }
    std::ofstream(dir / "places.txt") << places;
    record(dir / "game.gif");
    runTo(12);
    recordItem()->trigger();
    ASSERT_TRUE(told().isEmpty()) << services.messages.join('\n').toStdString();
    ASSERT_EQ(pokosim("--seed 99 --place " + (dir / "places.txt").string() + " --days 12 --gif " +
                      (dir / "pokosim.gif").string()),
              0);
    const ::test::DecodedGif game = ::test::decodeGif(slurp(dir / "game.gif"));
    const ::test::DecodedGif headless = ::test::decodeGif(slurp(dir / "pokosim.gif"));
    ASSERT_EQ(game.frames.size(), 12u);
    ASSERT_EQ(headless.frames.size(), 12u);
    for (std::size_t i = 0; i < 12; ++i)
        EXPECT_TRUE(headless.frames[i].pixels == game.frames[i].pixels) << "day " << i + 1;
}

// Days that pass while the player chooses the file are in it: it starts on the day its name
// says, and holds what pokosim records from there.
TEST_F(RecordingTest, ARecordingStartsOnTheDayItsNameSaysWhileTimeRunsBehindTheDialog) {
    openDay300();
    clickButton();
    dialogs.whileOpen = [&] {
        while (s.DayCount < 326) game->tick();  // the strike of day 323 among them
    };
    record(dir / "run.gif");
    dialogs.whileOpen = nullptr;
    EXPECT_EQ(dialogs.proposed, QStringLiteral("300日目から.gif"));
    EXPECT_TRUE(recordItem()->isChecked());
    while (s.DayCount < 330) game->tick();
    clickButton();
    recordItem()->trigger();
    ASSERT_TRUE(told().isEmpty()) << services.messages.join('\n').toStdString();

    ASSERT_EQ(pokosim("--load " + (dir / "day300.poko").string() + " --days 30 --gif " +
                      (dir / "pokosim.gif").string()),
              0);
    const ::test::DecodedGif gif = ::test::decodeGif(slurp(dir / "run.gif"));
    const ::test::DecodedGif headless = ::test::decodeGif(slurp(dir / "pokosim.gif"));
    ASSERT_EQ(gif.frames.size(), headless.frames.size());
    for (std::size_t i = 0; i < gif.frames.size(); ++i) {
        EXPECT_TRUE(headless.frames[i].pixels == gif.frames[i].pixels) << "frame " << i;
        EXPECT_EQ(headless.frames[i].delayCs, gif.frames[i].delayCs) << "frame " << i;
    }
}

// A recording cancelled in its dialog keeps none of the days that passed meanwhile.
TEST_F(RecordingTest, ARecordingCancelledInItsDialogKeepsNothing) {
    openDay300();
    clickButton();
    dialogs.whileOpen = [&] {
        while (s.DayCount < 305) game->tick();
    };
    dialogs.recordName.clear();
    recordItem()->trigger();
    dialogs.whileOpen = nullptr;
    EXPECT_FALSE(game->recording());
    EXPECT_FALSE(recordItem()->isChecked());
    while (s.DayCount < 310) game->tick();
    clickButton();
    EXPECT_TRUE(told().isEmpty()) << services.messages.join('\n').toStdString();
    // A recording chosen next starts afresh, on its own day.
    record(dir / "next.gif");
    EXPECT_EQ(dialogs.proposed, QStringLiteral("310日目から.gif"));
    clickButton();
    while (s.DayCount < 312) game->tick();
    clickButton();
    recordItem()->trigger();
    ASSERT_TRUE(told().isEmpty()) << services.messages.join('\n').toStdString();
    EXPECT_EQ(::test::decodeGif(slurp(dir / "next.gif")).frames.size(), 2u);
}

TEST_F(RecordingTest, AFullDiskEndsTheRecordingAndTheGameGoesOn) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    open(0);
    placeThirty();
    record("/dev/full");
    EXPECT_TRUE(game->recording());
    runTo(s.DayCount + 5);
    EXPECT_EQ(s.DayCount, 5) << "the game went on";
    EXPECT_FALSE(game->recording());
    EXPECT_FALSE(recordItem()->isChecked());
    const QStringList messages = told();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("/dev/full"))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("ディスクに空きがありません")))
        << messages[0].toStdString();
}

TEST_F(RecordingTest, AFolderRemovedMidwayLeavesNoFileAndSaysSo) {
    open(0);
    placeThirty();
    fs::create_directories(dir / "sub");
    record(dir / "sub" / "run.gif");
    runTo(3);
    fs::remove_all(dir / "sub");
    runTo(6);
    recordItem()->trigger();
    EXPECT_FALSE(game->recording());
    EXPECT_FALSE(fs::exists(dir / "sub" / "run.gif"));
    EXPECT_EQ(told().size(), 1);
    runTo(8);
    EXPECT_EQ(s.DayCount, 8) << "the game went on";
}

TEST_F(RecordingTest, ARecordingWithoutADayMakesNoFileAndSaysSo) {
    open(0);
    record(dir / "empty.gif");
    EXPECT_TRUE(game->recording());
    recordItem()->trigger();
    EXPECT_FALSE(game->recording());
    EXPECT_FALSE(fs::exists(dir / "empty.gif"));
    EXPECT_EQ(told().size(), 1);
}

TEST_F(RecordingTest, AFileThatCannotBeMadeIsRefusedAndNothingRecords) {
    open(0);
    record(dir / "no" / "such" / "folder.gif");
    EXPECT_FALSE(game->recording());
    EXPECT_FALSE(recordItem()->isChecked());
    EXPECT_EQ(told().size(), 1);
}

TEST_F(RecordingTest, ClosingTheBoardEndsTheRecordingWithAWholeFile) {
    open(0);
    placeThirty();
    record(dir / "run.gif");
    runTo(4);
    // The mini board takes the run over; the standard board closes, and its recording ends.
    game->chooseSize(board(), BoardSize::Mini);
    QCoreApplication::processEvents();
    EXPECT_FALSE(game->recording());
    EXPECT_TRUE(told().isEmpty()) << services.messages.join('\n').toStdString();
    EXPECT_EQ(::test::decodeGif(slurp(dir / "run.gif")).frames.size(), 4u);
}

}  // namespace
}  // namespace poko::test
