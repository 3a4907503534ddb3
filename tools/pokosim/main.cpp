// pokosim: the turtle world without windows, for experiments and reproducible runs.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/pokosim/options.h"
#include "tools/pokosim/run.h"

namespace {

int refuse(const std::string& reason) {
    std::fprintf(stderr, "pokosim: %s\n", reason.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    pokosim::Options options;
    if (auto error = pokosim::parseArgs(args, options); !error.empty()) return refuse(error);
    if (options.action == pokosim::Options::Action::Help) {
        std::fputs(pokosim::usage().c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (options.action == pokosim::Options::Action::Version) {
        std::fputs(pokosim::versionText().c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (auto error = pokosim::loadPlaceFile(options); !error.empty()) return refuse(error);
    if (auto error = pokosim::checkPlacementRoom(options); !error.empty()) return refuse(error);

    std::FILE* dump = nullptr;
    if (options.dumpFile) {
        dump = std::fopen(options.dumpFile->c_str(), "w");
        if (!dump) {
            return refuse("--dump: cannot create '" + *options.dumpFile +
                          "': " + std::strerror(errno));
        }
    }

    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    bool ok = pokosim::runSimulation(options, stdout, dump);
    if (dump && std::fclose(dump) != 0) ok = false;
    if (!ok) {
        std::fprintf(stderr, "pokosim: cannot write the output: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}
