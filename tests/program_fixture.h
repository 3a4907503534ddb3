// Running the pokosim program from a test: a scratch folder, its output and exit status.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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

// Each test gets its own folder, named after it, removed afterwards.
class ProgramTest : public ::testing::Test {
  protected:
    ProgramTest()
        : dir(fs::temp_directory_path() /
              ("pokosim_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        fs::create_directories(dir);
    }
    ~ProgramTest() override { fs::remove_all(dir); }

    // Runs pokosim with these arguments (shell words); standard output goes to `redirect`
    // when given, else it is captured.
    Result run(const std::string& args, const std::string& redirect = "") {
        const fs::path out = dir / "out", err = dir / "err";
        const std::string cmd = std::string(POKOSIM_PATH) + " " + args + " >" +
                                (redirect.empty() ? out.string() : redirect) + " 2>" + err.string();
        const int raw = std::system(cmd.c_str());
        return {WEXITSTATUS(raw), redirect.empty() ? slurp(out) : "", slurp(err)};
    }
    fs::path write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return dir / name;
    }

    fs::path dir;
};

}  // namespace pokosim::test
