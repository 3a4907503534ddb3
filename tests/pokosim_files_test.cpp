// pokosim and the user's files and streams: a refused or interrupted run leaves every file as
// it was, no output lands in another, and every failure says which output failed and why.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "pokosim/batch.h"
#include "pokosim/options.h"
#include "pokosim/spillbuffer.h"
#include "tests/program_fixture.h"

namespace pokosim {
namespace {

namespace fs = std::filesystem;
using test::Result;
using test::slurp;
using PokosimFiles = test::ProgramTest;

int lineCount(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST_F(PokosimFiles, ARefusedCommandTouchesNoFile) {
    const std::string cases[] = {
        "--dump keep.txt --plot /nonexistent/x.svg",
        "--dump keep.txt --plot .",
        "--plot keep.txt --dump /nonexistent/d.txt",
        "--dump keep.txt --place missing.txt",
        "--dump keep.txt --bogus",
        "--dump keep.txt --plot keep.txt",
        "--dump keep.txt --gif /nonexistent/x.gif",
        "--gif keep.txt --scale 0",
        "--gif keep.txt --every 4",
    };
    for (const std::string& args : cases) {
        write("keep.txt", "precious\n");
        EXPECT_EQ(shell("POKOSIM --seed 1 --days 3 " + args + " >out 2>err"), 2) << args;
        EXPECT_EQ(slurp(dir / "keep.txt"), "precious\n") << args;
        EXPECT_EQ(slurp(dir / "out"), "") << args;
        EXPECT_EQ(lineCount(slurp(dir / "err")), 1) << args;
        EXPECT_EQ(names(), (std::vector<std::string>{"err", "keep.txt", "out"}))
            << args << ": no file made, none left behind";
    }
}

TEST_F(PokosimFiles, AFinishedRunReplacesTheFileAndKeepsItsPermissions) {
    write("keep.txt", "precious\n");
    fs::permissions(dir / "keep.txt", fs::perms(0640));
    fs::create_symlink("keep.txt", dir / "link");
    ASSERT_EQ(shell("POKOSIM --seed 1 --days 3 --dump link --plot new.svg >out"), 0);
    EXPECT_EQ(lineCount(slurp(dir / "keep.txt")), 78) << "the dump went where the link points";
    EXPECT_TRUE(fs::is_symlink(dir / "link"));
    EXPECT_EQ(fs::status(dir / "keep.txt").permissions(), fs::perms(0640));
    EXPECT_EQ(names(), (std::vector<std::string>{"keep.txt", "link", "new.svg", "out"}));
    EXPECT_EQ(slurp(dir / "new.svg").rfind("<?xml", 0), 0u);
}

// Ctrl-C in a run with a dump and a plot: the old files stay as they were, and no temporary
// file is left. With stdout a full pipe nobody reads, the first Ctrl-C cannot finish the
// run; the second ends it at once, and still leaves no temporary file.
TEST_F(PokosimFiles, InterruptedRunsLeaveTheOldFiles) {
    for (const bool blocked : {false, true}) {
        SCOPED_TRACE(blocked ? "stdout blocked" : "stdout a file");
        write("keep.txt", "precious\n");
        write("keep.svg", "<svg/>\n");
        write("keep.gif", "GIF89a\n");
        int pipeFds[2] = {-1, -1};
        ASSERT_EQ(::pipe(pipeFds), 0);
        const int outFd =
            blocked ? pipeFds[1] : ::open((dir / "out").c_str(), O_WRONLY | O_CREAT, 0644);
        const int errFd = ::open((dir / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const pid_t pid = test::spawnPokosim(
            {"--seed", "1", "--days", "100000000", "--dump", (dir / "keep.txt").string(), "--plot",
             (dir / "keep.svg").string(), "--gif", (dir / "keep.gif").string(), "--every", "1000"},
            outFd, errFd);
        ::close(outFd);
        ::close(errFd);
        if (!blocked) ::close(pipeFds[1]);
        ASSERT_GT(pid, 0);
        const bool going = test::waitUntil(
            [&] {
                if (!blocked) return fs::exists(dir / "out") && fs::file_size(dir / "out") > 1000;
                int queued = 0;
                return ::ioctl(pipeFds[0], FIONREAD, &queued) == 0 && queued >= 65536;
            },
            std::chrono::seconds(60));
        EXPECT_TRUE(going);
        ::kill(pid, SIGINT);
        if (blocked) {
            // Still waiting for the reader: nothing ends the write but a second Ctrl-C.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), 0) << "ended before the second Ctrl-C";
            ::kill(pid, SIGINT);
        }
        EXPECT_EQ(test::exitStatus(pid, std::chrono::seconds(30)), 130);
        ::close(pipeFds[0]);
        EXPECT_EQ(slurp(dir / "keep.txt"), "precious\n");
        EXPECT_EQ(slurp(dir / "keep.svg"), "<svg/>\n");
        EXPECT_EQ(slurp(dir / "keep.gif"), "GIF89a\n");
        std::vector<std::string> expected{"err", "keep.gif", "keep.svg", "keep.txt"};
        if (!blocked) expected.push_back("out");
        EXPECT_EQ(names(), expected);
        fs::remove(dir / "out");
    }
}

// A closed descriptor 0, 1 or 2 must not be taken by a file pokosim opens.
TEST_F(PokosimFiles, ClosedOrUnusableStandardStreamsAreReported) {
    struct Case {
        std::string redirect;
        int status;
        std::string err;
    };
    const Case cases[] = {
        {">&- 2>err", 1, "pokosim: standard output is closed\n"},
        {">/dev/null 2>&-", 1, ""},
        {"1</dev/null 2>err", 1, "pokosim: standard output is not open for writing\n"},
        {">&- 2>&-", 1, ""},
    };
    for (const Case& c : cases) {
        for (const std::string args :
             {"--seed 1 --days 5 --dump d.txt", "--summary --days 5 --plot x.svg"}) {
            const int status = shell("POKOSIM " + args + " " + c.redirect);
            EXPECT_EQ(status, c.status) << args << " " << c.redirect;
            EXPECT_EQ(fs::exists(dir / "err") ? slurp(dir / "err") : "", c.err) << c.redirect;
            EXPECT_FALSE(fs::exists(dir / "d.txt")) << args << " " << c.redirect;
            EXPECT_FALSE(fs::exists(dir / "x.svg")) << args << " " << c.redirect;
            fs::remove(dir / "err");
        }
    }
    // A closed standard input is no reason to stop; the dump still gets the dump.
    EXPECT_EQ(shell("POKOSIM --seed 1 --days 5 --dump d.txt <&- >out 2>err"), 0);
    EXPECT_EQ(lineCount(slurp(dir / "out")), 7);
    EXPECT_EQ(lineCount(slurp(dir / "d.txt")), 78);
    EXPECT_EQ(slurp(dir / "err"), "");
}

TEST_F(PokosimFiles, OneFileCannotServeTwoRoles) {
    write("places.txt", "1 1 1\n");
    fs::create_symlink("places.txt", dir / "link");
    struct Case {
        std::string args;
        std::string err;
    };
    const Case cases[] = {
        {"--place places.txt --dump places.txt >out",
         "pokosim: --dump: 'places.txt' is the same file as --place 'places.txt'\n"},
        {"--place places.txt --plot link >out",
         "pokosim: --plot: 'link' is the same file as --place 'places.txt'\n"},
        {"--dump new.txt --plot ./new.txt >out",
         "pokosim: --plot: './new.txt' is the same file as --dump 'new.txt'\n"},
        {"--dump /dev/stdout >out",
         "pokosim: --dump: '/dev/stdout' is the same file as standard output\n"},
        {"--dump w.poko --save ./w.poko >out",
         "pokosim: --dump: 'w.poko' is the same file as --save './w.poko'\n"},
        {"--place places.txt --gif link >out",
         "pokosim: --gif: 'link' is the same file as --place 'places.txt'\n"},
        {"--place places.txt >places.txt.out --plot places.txt.out",
         "pokosim: --plot: 'places.txt.out' is the same file as standard output\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shell("POKOSIM --seed 1 --days 3 " + c.args + " 2>err"), 2) << c.args;
        EXPECT_EQ(slurp(dir / "err"), c.err);
        EXPECT_EQ(slurp(dir / "places.txt"), "1 1 1\n");
        EXPECT_FALSE(fs::exists(dir / "new.txt"));
    }
    // A device may be shared: both to the bin.
    EXPECT_EQ(shell("POKOSIM --seed 1 --days 3 --dump /dev/null >/dev/null 2>err"), 0);
    EXPECT_EQ(slurp(dir / "err"), "");
}

// Two names that the writer would take to one file, whichever way they lead there, are refused
// before a byte is written: the file they lead to is not made.
TEST_F(PokosimFiles, OutputsReachingOneFileByAnyPathAreRefused) {
    fs::create_directories(dir / "sub" / "deeper");
    fs::create_symlink("t.out", dir / "dl");        // dangling, to t.out
    fs::create_symlink("shared.out", dir / "dl1");  // two dangling links to one name
    fs::create_symlink("shared.out", dir / "dl2");
    fs::create_symlink("../t.out", dir / "sub" / "up");  // dangling, out of its folder
    fs::create_symlink("sub/deeper", dir / "deep");      // a folder: deep/.. is sub
    fs::create_symlink("dl", dir / "chain");             // a link to the dangling link
    write("kept.txt", "kept\n");
    fs::create_hard_link(dir / "kept.txt", dir / "hard.txt");
    struct Case {
        std::string args;
        std::string err;
    };
    const Case cases[] = {
        {"--dump t.out --gif dl", "pokosim: --gif: 'dl' is the same file as --dump 't.out'\n"},
        {"--dump dl1 --gif dl2", "pokosim: --gif: 'dl2' is the same file as --dump 'dl1'\n"},
        {"--dump sub/up --plot t.out",
         "pokosim: --plot: 't.out' is the same file as --dump 'sub/up'\n"},
        {"--dump deep/../x.out --plot sub/x.out",
         "pokosim: --plot: 'sub/x.out' is the same file as --dump 'deep/../x.out'\n"},
        {"--dump chain --save sub/../t.out",
         "pokosim: --dump: 'chain' is the same file as --save 'sub/../t.out'\n"},
        {"--dump kept.txt --plot hard.txt",
         "pokosim: --plot: 'hard.txt' is the same file as --dump 'kept.txt'\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shell("POKOSIM --seed 1 --days 10 " + c.args + " >out 2>err"), 2) << c.args;
        EXPECT_EQ(slurp(dir / "err"), c.err) << c.args;
        EXPECT_EQ(slurp(dir / "out"), "") << c.args;
        for (const char* made : {"t.out", "shared.out", "x.out", "sub/x.out"})
            EXPECT_FALSE(fs::exists(dir / made)) << c.args << ": " << made;
        EXPECT_EQ(slurp(dir / "kept.txt"), "kept\n") << c.args;
    }
    // Names that only look alike are two files.
    EXPECT_EQ(shell("POKOSIM --seed 1 --days 3 --dump dl --plot sub/t.out >out 2>err"), 0);
    EXPECT_EQ(slurp(dir / "err"), "");
    EXPECT_TRUE(fs::is_symlink(dir / "dl"));
    EXPECT_EQ(slurp(dir / "t.out").rfind("world\n", 0), 0u);
}

TEST_F(PokosimFiles, WriteErrorsNameTheOutputAndTheReason) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    fs::create_symlink("/dev/full", dir / "a\nb.svg");
    struct Case {
        std::string args;
        std::string err;
    };
    const Case cases[] = {
        {"--seed 1 --days 200 >/dev/full",
         "pokosim: cannot write to standard output: No space left on device\n"},
        {"--seed 1 --runs 3 --days 2000 --jobs 2 >/dev/full",
         "pokosim: cannot write to standard output: No space left on device\n"},
        {"--seed 1 --days 20 --dump /dev/full >out",
         "pokosim: --dump: cannot write '/dev/full': No space left on device\n"},
        {"--seed 1 --days 20 --plot \"$(printf 'a\\nb.svg')\" >out",
         "pokosim: --plot: cannot write 'a\\nb.svg': No space left on device\n"},
        {"--seed 1 --days 20 --gif /dev/full >out",
         "pokosim: --gif: cannot write '/dev/full': No space left on device\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shell("POKOSIM " + c.args + " 2>err"), 1) << c.args;
        EXPECT_EQ(slurp(dir / "err"), c.err) << c.args;
    }
}

// An output whose reader has gone is a write error like any other: named, with exit status 1,
// never a silent end by SIGPIPE. Standard output is a pipe with no reader; the files are FIFOs
// whose reader leaves as soon as pokosim has opened them.
TEST_F(PokosimFiles, AnOutputWhoseReaderLeftIsAWriteError) {
    const std::string fifo = (dir / "fifo").string();
    struct Case {
        std::string option;  // writes to the FIFO; standard output when empty
        std::string err;
    };
    const Case cases[] = {
        {"", "pokosim: cannot write to standard output: Broken pipe\n"},
        {"--gif", "pokosim: --gif: cannot write '" + fifo + "': Broken pipe\n"},
        {"--dump", "pokosim: --dump: cannot write '" + fifo + "': Broken pipe\n"},
        {"--plot", "pokosim: --plot: cannot write '" + fifo + "': Broken pipe\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option.empty() ? "standard output" : c.option);
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        int ends[2] = {-1, -1};
        ASSERT_EQ(::pipe(ends), 0);
        ::close(ends[0]);
        const int out =
            c.option.empty() ? ends[1] : ::open((dir / "out").c_str(), O_WRONLY | O_CREAT, 0644);
        const int err = ::open((dir / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<std::string> args{"--seed", "1", "--days", "3000"};
        if (!c.option.empty()) {
            args.push_back(c.option);
            args.push_back(fifo);
        }
        const pid_t pid = test::spawnPokosim(args, out, err);
        ::close(ends[1]);
        if (out != ends[1]) ::close(out);
        ::close(err);
        ASSERT_GT(pid, 0);
        if (!c.option.empty()) {
            // Open, then gone: pokosim has opened its end once this open returns.
            const int reader = ::open(fifo.c_str(), O_RDONLY);
            ASSERT_GE(reader, 0);
            ::close(reader);
        }
        EXPECT_EQ(test::exitStatus(pid, std::chrono::seconds(60)), 1);
        EXPECT_EQ(slurp(dir / "err"), c.err);
        fs::remove(fifo);
    }
}

TEST_F(PokosimFiles, DevicesAsPlaceFilesAreRefusedAtOnce) {
    for (const std::string device : {"/dev/zero", "/dev/urandom"}) {
        if (!fs::exists(device)) continue;
        const auto start = std::chrono::steady_clock::now();
        const Result r = run("--place " + device);
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(r.status, 2) << device;
        EXPECT_EQ(r.err.rfind("pokosim: " + device + ":", 0), 0u) << r.err;
        EXPECT_EQ(lineCount(r.err), 1) << r.err;
        EXPECT_LT(took, std::chrono::seconds(5)) << "read only a line or two";
    }
}

TEST_F(PokosimFiles, ThreadsAreCappedAtFourPerCore) {
    const int cap = maxJobs();
    const Result capped = run("--seed 3 --runs 3 --days 60 --jobs 1024");
    ASSERT_EQ(capped.status, 0) << capped.err;
    EXPECT_EQ(capped.err, "pokosim: --jobs 1024: using " + std::to_string(cap) +
                              " threads, four for each core\n");
    const Result one = run("--seed 3 --runs 3 --days 60 --jobs 1");
    EXPECT_EQ(capped.out, one.out);
    EXPECT_EQ(one.err, "");
    EXPECT_EQ(run("--seed 3 --runs 3 --days 60 --jobs " + std::to_string(cap)).err, "");
}

// Spill files go where TMPDIR says, and a spill that fails is named as such.
TEST_F(PokosimFiles, SpillFilesHonourTmpdir) {
    const char* before = std::getenv("TMPDIR");
    const std::string saved = before ? before : "";
    const std::string missing = (dir / "missing").string();
    ::setenv("TMPDIR", missing.c_str(), 1);
    SpillBuffer buffer(4);
    EXPECT_FALSE(buffer.append("more than four bytes"));
    EXPECT_EQ(buffer.error(), ENOENT);
    EXPECT_FALSE(buffer.outputFailed());

    Options o;
    // Run 1 hands over its first 64 KiB of rows long before run 0, ten times as long, is done:
    // they wait for their turn, past the 64 bytes allowed in memory.
    ASSERT_TRUE(parseArgs({"--seed", "8", "--days", "20000", "--runs", "2"}, o));
    BatchIo io;
    io.out = std::fopen("/dev/null", "w");
    io.memoryPerRun = 64;
    const BatchResult result = runBatch(o, 2, io);
    EXPECT_EQ(result.status, BatchStatus::WriteFailed);
    EXPECT_EQ(result.failed, Stream::Spill);
    EXPECT_EQ(result.error, ENOENT);

    ::setenv("TMPDIR", dir.c_str(), 1);
    EXPECT_EQ(runBatch(o, 2, io).status, BatchStatus::Done);
    std::fclose(io.out);
    if (before) {
        ::setenv("TMPDIR", saved.c_str(), 1);
    } else {
        ::unsetenv("TMPDIR");
    }
    EXPECT_EQ(names(), std::vector<std::string>{}) << "spill files are removed";
}

TEST(PokosimProgress, LineFitsTheWidthItIsGiven) {
    const Progress p{123, 4567, 5e6, 9e7, 61.0};
    EXPECT_EQ(progressText(p, 80),
              "[#-----------------------] 123/4567 runs  82.0k days/s  17:17 left");
    EXPECT_EQ(progressText(p, 50), "[--------] 123/4567 runs  82.0k days/s  17:17 left");
    EXPECT_EQ(progressText(p, 40), "123/4567 runs  82.0k days/s  17:17 left");
    EXPECT_EQ(progressText(p, 30), "123/4567 runs  17:17 left");
    EXPECT_EQ(progressText(p, 15), "123/4567 runs");
    EXPECT_EQ(progressText(p, 5), "123/4");
    EXPECT_EQ(progressText(p, 0), "");
}

// On a terminal 30 columns wide the progress line stays on one line.
TEST_F(PokosimFiles, ProgressFitsANarrowTerminal) {
    int master = -1, terminal = -1;
    winsize size{};
    size.ws_col = 30;
    size.ws_row = 10;
    ASSERT_EQ(::openpty(&master, &terminal, nullptr, nullptr, &size), 0);
    const int outFd = ::open((dir / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const pid_t pid =
        test::spawnPokosim({"--seed", "1", "--runs", "2", "--days", "500"}, outFd, terminal);
    ::close(outFd);
    ::close(terminal);
    std::string shown;
    char block[4096];
    for (ssize_t got; (got = ::read(master, block, sizeof block)) > 0;) shown.append(block, got);
    ::close(master);
    EXPECT_EQ(test::exitStatus(pid, std::chrono::seconds(60)), 0);
    ASSERT_NE(shown.find("runs"), std::string::npos) << "a progress line was drawn: " << shown;
    // Each redraw starts with a carriage return and a clear-line escape.
    std::size_t start = 0;
    while (start < shown.size()) {
        std::size_t end = shown.find_first_of("\r\n", start);
        if (end == std::string::npos) end = shown.size();
        std::string piece = shown.substr(start, end - start);
        if (piece.rfind("\033[K", 0) == 0) piece.erase(0, 3);
        EXPECT_LT(piece.size(), 30u) << piece;
        start = end + 1;
    }
}

}  // namespace
}  // namespace pokosim
