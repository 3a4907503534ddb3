// Whole files: put in place only when whole and on the disk, links followed as the shell's `>`
// follows them, permissions kept, nothing left behind; and pokosim's saves and dumps through it.
#include "fileio/wholefile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

// The hidden temporaries in the test's folder.
std::vector<std::string> temporariesIn(const std::vector<std::string>& names) {
    std::vector<std::string> found;
    for (const std::string& name : names) {
        if (name.rfind(".poko", 0) == 0) found.push_back(name);
    }
    return found;
}

// A writer in a child process that stops between linking its whole file under its temporary
// name and renaming it over the target: it tells the test it is there, then dies there at once
// (SIGKILL) or lives on until the test kills it.
int stopPipe = -1;
bool dieAtStop = false;

void stopBeforeRename() {
    const char here = 'x';
    if (::write(stopPipe, &here, 1) != 1) ::_exit(3);
    if (dieAtStop) ::raise(SIGKILL);
    for (;;) ::pause();
}

pid_t stoppedWriter(const std::string& target, const std::string& bytes, bool die) {
    int ends[2];
    if (::pipe(ends) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ends[0]);
        stopPipe = ends[1];
        dieAtStop = die;
        fileio::beforeRenameForTests = stopBeforeRename;
        (void)fileio::writeWholeFile(target, bytes);
        ::_exit(4);  // not reached: the writer stops before the rename
    }
    ::close(ends[1]);
    char here = 0;
    const bool stopped = pid > 0 && ::read(ends[0], &here, 1) == 1;
    ::close(ends[0]);
    if (!stopped && pid > 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return -1;
    }
    return pid;
}

int killedBy(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

// A writer killed between linking its file in and renaming it over the target leaves the whole
// new file under a hidden name; the next write to that target removes it. A living writer's
// temporary is never removed, nor another target's.
TEST_F(WholeFileTest, TheNextWriteRemovesADeadWritersTemporaryOnly) {
    const std::string target = (dir / "t.txt").string();
    const std::string other = (dir / "other.txt").string();
    write("t.txt", "old\n");
    write("other.txt", "other\n");

    // A dead writer of each target leaves its whole file under a temporary name.
    for (const auto& [file, bytes] :
         {std::pair{target, "dead writer's\n"}, std::pair{other, "other dead writer's\n"}}) {
        const pid_t dead = stoppedWriter(file, bytes, true);
        ASSERT_GT(dead, 0);
        EXPECT_EQ(killedBy(dead), SIGKILL);
    }
    EXPECT_EQ(slurp(dir / "t.txt"), "old\n");
    EXPECT_EQ(slurp(dir / "other.txt"), "other\n");
    std::vector<std::string> left = temporariesIn(names());
    ASSERT_EQ(left.size(), 2u);
    const std::string othersDead =
        slurp(dir / left[0]) == "other dead writer's\n" ? left[0] : left[1];
    ASSERT_EQ(slurp(dir / othersDead), "other dead writer's\n");

    // The next writer of t.txt removes the dead one's temporary on its way; it lives on,
    // stopped where the other died.
    const pid_t live = stoppedWriter(target, "live writer's\n", false);
    ASSERT_GT(live, 0);
    struct Reaper {
        pid_t pid;
        ~Reaper() {
            if (pid <= 0) return;
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    } reaper{live};
    left = temporariesIn(names());
    ASSERT_EQ(left.size(), 2u);
    const std::string livesName = left[0] == othersDead ? left[1] : left[0];
    EXPECT_EQ(slurp(dir / livesName), "live writer's\n");

    // A write of t.txt meanwhile leaves the living writer's temporary, and other.txt's.
    EXPECT_FALSE(fileio::writeWholeFile(target, "new\n"));
    EXPECT_EQ(slurp(dir / "t.txt"), "new\n");
    EXPECT_EQ(temporariesIn(names()), left);
    EXPECT_EQ(slurp(dir / livesName), "live writer's\n");

    // Dead now, its temporary goes with the next write of t.txt; other.txt's with its own.
    ::kill(live, SIGKILL);
    EXPECT_EQ(killedBy(live), SIGKILL);
    reaper.pid = -1;
    EXPECT_FALSE(fileio::writeWholeFile(target, "newer\n"));
    EXPECT_EQ(temporariesIn(names()), std::vector<std::string>{othersDead});
    EXPECT_FALSE(fileio::writeWholeFile(other, "other new\n"));
    EXPECT_EQ(names(), (std::vector<std::string>{"other.txt", "t.txt"}));
    EXPECT_EQ(slurp(dir / "t.txt"), "newer\n");
    EXPECT_EQ(slurp(dir / "other.txt"), "other new\n");
}

// Where the file system makes no unnamed files the temporary has a name from the start: a
// pokosim killed in the middle of its run leaves it, and the next run writing that file
// removes it.
TEST_F(WholeFileTest, ANamedTemporaryOfAKilledRunGoesWithTheNextRun) {
    write("keep.txt", "precious\n");
    const std::string preload = std::string("LD_PRELOAD=") + FAULTINJECT_PATH +
                                " POKO_FAIL=tmpfile ASAN_OPTIONS=verify_asan_link_order=0 ";
    ASSERT_EQ(shell("{ " + preload +
                    "POKOSIM --seed 1 --days 100000000 --dump keep.txt >out 2>err & "
                    "for i in $(seq 600); do [ -s out ] && break; sleep 0.1; done; "
                    "kill -KILL $!; wait $!; echo $? >status; } 2>/dev/null"),
              0);
    EXPECT_EQ(slurp(dir / "status"), "137\n");
    EXPECT_EQ(slurp(dir / "keep.txt"), "precious\n");
    ASSERT_EQ(temporariesIn(names()).size(), 1u) << "a named temporary is left behind";
    ASSERT_EQ(shell(preload + "POKOSIM --seed 1 --days 3 --dump keep.txt >out 2>err"), 0)
        << slurp(dir / "err");
    EXPECT_EQ(names(), (std::vector<std::string>{"err", "keep.txt", "out", "status"}));
    EXPECT_EQ(slurp(dir / "keep.txt").rfind("world\n", 0), 0u);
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
