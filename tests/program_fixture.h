// Running the pokosim program from a test: a scratch folder, its output and exit status.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace pokosim::test {

namespace fs = std::filesystem;

inline std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct Result {
    int status;
    std::string out, err;
};

// Starts pokosim in the background with `out` and `err` as its standard output and error;
// Ctrl-C, SIGTERM and SIGHUP reach it whatever the test runner ignores or blocks.
inline pid_t spawnPokosim(const std::vector<std::string>& args, int out, int err) {
    std::vector<std::string> all{POKOSIM_PATH};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (const std::string& a : all) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, out, 1);
    posix_spawn_file_actions_adddup2(&files, err, 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t sigs;
    sigemptyset(&sigs);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&sigs, s);
    posix_spawnattr_setsigdefault(&attributes, &sigs);
    sigemptyset(&sigs);
    posix_spawnattr_setsigmask(&attributes, &sigs);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &files, &attributes, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    return pid;
}

// Polls until `done` holds or the time is up; whether it held.
inline bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The exit status of a child, or nothing if it still runs after `limit` (it is then killed).
inline std::optional<int> exitStatus(pid_t pid, std::chrono::milliseconds limit) {
    int status = 0;
    if (!waitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, limit)) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return std::nullopt;
    }
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

// Each test gets its own folder, named after it, removed afterwards.
class ProgramTest : public ::testing::Test {
  protected:
    ProgramTest() : dir(fs::temp_directory_path() / folderName()) { fs::create_directories(dir); }
    ~ProgramTest() override { fs::remove_all(dir); }

    // One folder level: parameterised tests have a '/' in their names.
    static std::string folderName() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = "pokosim_" + std::to_string(::getpid()) + "_" + info->test_suite_name() +
                           "_" + info->name();
        std::replace(name.begin(), name.end(), '/', '_');
        return name;
    }

    // Runs pokosim with these arguments (shell words); standard output goes to `redirect`
    // when given, else it is captured.
    Result run(const std::string& args, const std::string& redirect = "") {
        const fs::path out = dir / "out", err = dir / "err";
        const std::string cmd = std::string(POKOSIM_PATH) + " " + args + " >" +
                                (redirect.empty() ? out.string() : redirect) + " 2>" + err.string();
        const int raw = std::system(cmd.c_str());
        return {WEXITSTATUS(raw), redirect.empty() ? slurp(out) : "", slurp(err)};
    }
    // Runs a shell command line, in which POKOSIM stands for the program; its exit status.
    int shell(std::string command) {
        for (std::size_t at; (at = command.find("POKOSIM")) != std::string::npos;) {
            command.replace(at, 7, POKOSIM_PATH);
        }
        const int raw = std::system(("cd " + dir.string() + " && " + command).c_str());
        return WEXITSTATUS(raw);
    }
    // The names in the folder, sorted.
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir)) {
            found.push_back(entry.path().filename().string());
        }
        std::sort(found.begin(), found.end());
        return found;
    }
    fs::path write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return dir / name;
    }

    fs::path dir;
};

}  // namespace pokosim::test
