// Whole files: put in place only when whole and on the disk, links followed as the shell's `>`
// follows them, permissions kept, nothing left behind; and pokosim's saves and dumps through it.
#include "fileio/wholefile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "sim/savedworld.h"
#include "tests/program_fixture.h"

namespace pokosim {
namespace {

namespace fs = std::filesystem;
using Step = fileio::WriteFailure::Step;
using test::slurp;
using WholeFileTest = test::ProgramTest;

mode_t modeOf(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST_F(WholeFileTest, ReplacesWhatTheTargetLeadsToAndLeavesNothingElse) {
    const std::string longest(255, 'n');  // the longest name a folder entry may have
    struct Case {
        const char* what;
        std::function<void()> prepare;
        std::string target;
        std::string written;  // where the bytes must land
        mode_t mode;
        std::vector<std::string> names;  // the whole folder afterwards
    };
    const mode_t fresh = [] {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return 0666 & ~mask;
    }();
    const Case cases[] = {
        {"a new file", [] {}, "new.txt", "new.txt", fresh, {"new.txt"}},
        {"a file of the longest name", [] {}, longest, longest, fresh, {longest}},
        {"an old file keeps its mode",
         [&] { write("old.txt", "old"), fs::permissions(dir / "old.txt", fs::perms(0640)); },
         "old.txt",
         "old.txt",
         0640,
         {"old.txt"}},
        {"a link to a file",
         [&] { write("real.txt", "old"), fs::create_symlink("real.txt", dir / "link"); },
         "link",
         "real.txt",
         0644 & fresh,
         {"link", "real.txt"}},
        {"a dangling link",
         [&] {
             fs::create_symlink("sub/made.txt", dir / "link"), fs::create_directory(dir / "sub");
         },
         "link",
         "sub/made.txt",
         fresh,
         {"link", "sub"}},
        {"a chain of links",
         [&] {
             fs::create_symlink("b", dir / "a");
             fs::create_symlink(dir / "end.txt", dir / "b");
         },
         "a",
         "end.txt",
         fresh,
         {"a", "b", "end.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.prepare();
        const fs::path target = dir / c.target;
        EXPECT_FALSE(fileio::writeWholeFile(target.string(), "whole\n"));
        EXPECT_EQ(slurp(dir / c.written), "whole\n");
        EXPECT_EQ(modeOf(dir / c.written), c.mode);
        EXPECT_EQ(names(), c.names) << "no temporary left, every link still a link";
        for (const std::string& name : c.names) {
            if (name != c.written && name != "sub") {
                EXPECT_TRUE(fs::is_symlink(dir / name)) << name;
            }
        }
    }
}

TEST_F(WholeFileTest, AFileNotCommittedLeavesTheOldOneAndNoName) {
    write("keep.txt", "precious\n");
    {
        fileio::WholeFile file;
        ASSERT_FALSE(file.open((dir / "keep.txt").string()));
        ASSERT_FALSE(file.write("half"));
        EXPECT_EQ(names(), std::vector<std::string>{"keep.txt"}) << "the file has no name yet";
    }
    EXPECT_EQ(slurp(dir / "keep.txt"), "precious\n");
    EXPECT_EQ(names(), std::vector<std::string>{"keep.txt"});
}

TEST_F(WholeFileTest, RefusalsSayWhichStepFailed) {
    write("locked.txt", "mine\n");
    fs::permissions(dir / "locked.txt", fs::perms(0444));
    fs::create_directory(dir / "folder");
    struct Case {
        std::string target;
        Step step;
        int error;
    };
    std::vector<Case> cases{
        {(dir / "folder").string(), Step::Create, EISDIR},
        {(dir / "missing" / "x").string(), Step::Create, ENOENT},
    };
    // Root may write anything: a read-only file is refused to everyone else.
    if (::geteuid() != 0) cases.push_back({(dir / "locked.txt").string(), Step::Create, EACCES});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const fileio::WriteResult failed = fileio::writeWholeFile(c.target, "x");
        ASSERT_TRUE(failed);
        EXPECT_EQ(failed->step, c.step);
        EXPECT_EQ(failed->error, c.error);
    }
    EXPECT_EQ(slurp(dir / "locked.txt"), "mine\n");
    EXPECT_EQ(names(), (std::vector<std::string>{"folder", "locked.txt"}));
}

// pokosim with the system calls of a broken disk, a file system without unnamed files and a
// process that may start no thread, by a preloaded library.
TEST_F(WholeFileTest, EveryFailureOfPokosimNamesItsCause) {
    struct Case {
        const char* fail;
        std::string args;
        int status;
        std::string err;
    };
    const Case cases[] = {
        {"fsync-file", "--save w.poko", 1,
         "pokosim: --save: cannot get 'w.poko' onto the disk: Input/output error\n"},
        {"fsync-file", "--gif w.poko", 1,
         "pokosim: --gif: cannot get 'w.poko' onto the disk: Input/output error\n"},
        {"fsync-dir", "--dump d.txt", 1,
         "pokosim: --dump: cannot get the name of 'd.txt' onto the disk: Input/output error\n"},
        {"fchmod", "--save w.poko", 2,
         "pokosim: --save: cannot give 'w.poko' the permissions of the file it replaces: "
         "Operation not permitted\n"},
        {"threads", "--runs 2", 1,
         "pokosim: cannot start a thread to run the simulation: Resource temporarily "
         "unavailable\n"},
        // Where the file system makes no unnamed files, a short named temporary serves.
        {"tmpfile", "--save w.poko --dump d.txt", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fail);
        write("w.poko", "old world");
        write("d.txt", "old dump");
        const int status =
            shell(std::string("LD_PRELOAD=") + FAULTINJECT_PATH + " POKO_FAIL=" + c.fail +
                  " ASAN_OPTIONS=verify_asan_link_order=0 POKOSIM --seed 4 --days 5 " + c.args +
                  " >out 2>err");
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(slurp(dir / "err"), c.err);
        if (c.status != 0) {
            EXPECT_EQ(slurp(dir / "w.poko"), "old world");
        } else {
            EXPECT_EQ(slurp(dir / "d.txt").substr(0, 6), "world\n");
            EXPECT_EQ(fs::file_size(dir / "w.poko"), poko::kSaveBytes);
        }
        EXPECT_EQ(names(), (std::vector<std::string>{"d.txt", "err", "out", "w.poko"}));
    }
}

// A run killed outright leaves no temporary file: the file being written has no name yet.
TEST_F(WholeFileTest, AKilledRunLeavesNoTemporary) {
    write("keep.txt", "precious\n");
    const int outFd = ::open((dir / "out").c_str(), O_WRONLY | O_CREAT, 0644);
    const int errFd = ::open((dir / "err").c_str(), O_WRONLY | O_CREAT, 0644);
    const pid_t pid = test::spawnPokosim(
        {"--seed", "1", "--days", "100000000", "--dump", (dir / "keep.txt").string(), "--save",
         (dir / "w.poko").string(), "--plot", (dir / "p.svg").string()},
        outFd, errFd);
    ::close(outFd);
    ::close(errFd);
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(test::waitUntil(
        [&] { return fs::exists(dir / "out") && fs::file_size(dir / "out") > 1000; },
        std::chrono::seconds(60)));
    ::kill(pid, SIGKILL);
    EXPECT_EQ(test::exitStatus(pid, std::chrono::seconds(30)), 128 + SIGKILL);
    EXPECT_EQ(slurp(dir / "keep.txt"), "precious\n");
    EXPECT_EQ(names(), (std::vector<std::string>{"err", "keep.txt", "out"}));
}

TEST_F(WholeFileTest, PokosimWritesTheFileALinkLeadsTo) {
    struct Case {
        const char* what;
        std::string link;  // what the link w.poko points to
        std::string written;
    };
    const Case cases[] = {
        {"dangling", "worlds/new.poko", "worlds/new.poko"},
        {"to an existing world", "worlds/old.poko", "worlds/old.poko"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir / "worlds");
        fs::remove(dir / "w.poko");
        fs::create_directory(dir / "worlds");
        write("worlds/old.poko", "old");
        fs::create_symlink(c.link, dir / "w.poko");
        ASSERT_EQ(shell("POKOSIM --seed 2 --days 4 --save w.poko >out 2>err"), 0)
            << slurp(dir / "err");
        EXPECT_TRUE(fs::is_symlink(dir / "w.poko"));
        EXPECT_EQ(fs::file_size(dir / c.written), poko::kSaveBytes);
    }
}

TEST_F(WholeFileTest, AWorldContinuesInPlace) {
    ASSERT_EQ(shell("POKOSIM --seed 6 --days 30 --save w.poko >/dev/null 2>err"), 0);
    fs::copy_file(dir / "w.poko", dir / "copy.poko");
    ASSERT_EQ(shell("POKOSIM --load copy.poko --days 40 --save other.poko >a.csv 2>err"), 0);
    ASSERT_EQ(shell("POKOSIM --load w.poko --days 40 --save w.poko >b.csv 2>err"), 0)
        << slurp(dir / "err");
    EXPECT_EQ(slurp(dir / "a.csv"), slurp(dir / "b.csv"));
    EXPECT_TRUE(slurp(dir / "w.poko") == slurp(dir / "other.poko"));
}

// What is not a regular file is refused at once, not waited on.
TEST_F(WholeFileTest, APipeIsNoSavedWorld) {
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(shell("timeout 20 POKOSIM --load fifo --days 3 >out 2>err"), 2);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(slurp(dir / "err"), "pokosim: fifo: not a regular file\n");
}

}  // namespace
}  // namespace pokosim
