// pokosim: the turtle world without windows, for experiments and reproducible runs.
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/rng.h"
#include "sim/savedworld.h"
#include "tools/pokosim/batch.h"
#include "tools/pokosim/options.h"
#include "tools/pokosim/run.h"
#include "tools/pokosim/svgplot.h"

namespace {

// Set by Ctrl-C; the runs stop after their last complete row.
std::atomic<bool> interrupted{false};
// A handler may run while the main code is in the middle of an operation on the flag. Were the
// atomic built on a lock, the handler could wait for a lock held by the very thread it
// interrupted.
static_assert(std::atomic<bool>::is_always_lock_free, "read and written by a signal handler");

extern "C" void onInterrupt(int) {
    interrupted.store(true);
}

// Called after the refusals and the help text, so until then Ctrl-C simply ends the program.
void catchInterrupt() {
    struct sigaction old {};
    // With a null new action, sigaction only reports the present one and changes nothing.
    sigaction(SIGINT, nullptr, &old);
    // A background job started with Ctrl-C ignored keeps ignoring it.
    if (old.sa_handler == SIG_IGN) return;
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    // Without SA_RESTART, a write under way when Ctrl-C arrives could fail with EINTR and look
    // like an output error.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
}

int refuse(const std::string& reason) {
    std::fprintf(stderr, "pokosim: %s\n", reason.c_str());
    return 2;
}

// A null result means either that the option was absent or that the file could not be opened; only
// a filled error tells the two apart, so callers test error and not the pointer.
std::FILE* create(const std::optional<std::string>& name, const char* option, std::string& error) {
    if (!name) return nullptr;
    std::FILE* file = std::fopen(name->c_str(), "w");
    if (!file) {
        error = std::string(option) + ": cannot create '" + pokosim::printable(*name) +
                "': " + std::strerror(errno);
    }
    return file;
}

// The progress line is redrawn in place; it would tangle with rows printed to the same screen.
bool showProgress() {
    return isatty(STDERR_FILENO) == 1 && isatty(STDOUT_FILENO) == 0;
}

void drawProgress(const pokosim::Progress& progress) {
    // The carriage return goes back to the first column and the escape clears to the end of the
    // line, so a shorter text leaves nothing of a longer one behind.
    std::fprintf(stderr, "\r\033[Kpokosim: %s", pokosim::progressText(progress).c_str());
    std::fflush(stderr);
}

std::string plotTitle(const pokosim::Options& options) {
    // main fills in the seed of a batch before this is called, so "clock seed" appears for a plain
    // run without --seed.
    const std::string seed =
        options.seed ? "seed " + std::to_string(*options.seed) : std::string("clock seed");
    return "pokosim trend: " + seed + ", " + std::to_string(options.days) + " days";
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    pokosim::Options options;
    if (auto r = pokosim::readInput(args, options); !r) return refuse(r.message());
    if (options.action == pokosim::Options::Action::Help) {
        std::fputs(pokosim::usage().c_str(), stdout);
        // The text sits in the stdio buffer until the flush, so a full disk or closed pipe shows
        // up here and gives status 1.
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (options.action == pokosim::Options::Action::Version) {
        std::fputs(pokosim::versionText().c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }

    std::string error;
    std::FILE* dump = create(options.dumpFile, "--dump", error);
    if (!error.empty()) return refuse(error);
    std::FILE* plot = create(options.plotFile, "--plot", error);
    if (!error.empty()) {
        // The dump was already created, so it is removed again: a refused command should not leave
        // an empty file.
        if (dump) {
            std::fclose(dump);
            std::remove(options.dumpFile->c_str());
        }
        return refuse(error);
    }

    // A save that cannot be made would only be found out after the whole run.
    if (options.saveFile) {
        const auto folder = std::filesystem::path(*options.saveFile).parent_path();
        // A bare name such as w.sav has an empty parent path, which stands for the current
        // directory.
        if (access(folder.empty() ? "." : folder.c_str(), W_OK) != 0) {
            // Copied before the removals below, which may change errno.
            const std::string reason = std::strerror(errno);
            if (dump) std::remove(options.dumpFile->c_str());
            if (plot) std::remove(options.plotFile->c_str());
            return refuse("--save: cannot create '" + pokosim::printable(*options.saveFile) +
                          "': " + reason);
        }
    }

    if (pokosim::isBatch(options) && !options.seed) {
        // Storing the seed in options makes it the base seed of the runs, and printing it lets the
        // batch be repeated with --seed.
        options.seed = poko::clockSeed();
        std::fprintf(stderr, "pokosim: seed %u\n", *options.seed);
    }
    catchInterrupt();

    // Static because stdout still uses the buffer when it is flushed at exit, after main has
    // returned. setvbuf must also come before the first output to the stream.
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    std::optional<pokosim::TrendRecorder> trend;
    if (plot) trend.emplace(options.days);
    pokosim::BatchIo io;
    io.out = stdout;
    io.dump = dump;
    io.trend = trend ? &*trend : nullptr;
    io.stop = &interrupted;
    const bool progress = pokosim::isBatch(options) && showProgress();
    if (progress) io.progress = drawProgress;
    std::unique_ptr<poko::SavedWorld> kept;
    if (options.saveFile) {
        // Captures kept and options by reference, and both outlive runBatch. The world is only
        // held in memory here; it is written at the end, once the other output has succeeded.
        io.keepWorld = [&](const poko::State& s, const poko::Strike& pending) {
            kept = std::make_unique<poko::SavedWorld>();
            kept->world = s;
            kept->strike = pending;
            // A world no day has run on is still being placed, as the game would have it.
            kept->placing = options.days == 0 && (!options.loaded || options.loaded->placing);
        };
    }

    const pokosim::BatchStatus status =
        pokosim::runBatch(options, options.jobs.value_or(pokosim::defaultJobs()), io);
    if (progress) std::fputs("\r\033[K", stderr);

    if (status == pokosim::BatchStatus::Interrupted) {
        // Files of a run that did not finish would be half made.
        for (auto [file, name] : {std::pair{dump, &options.dumpFile}, {plot, &options.plotFile}}) {
            if (file) {
                std::fclose(file);
                std::remove((*name)->c_str());
            }
        }
        // 128 plus 2, the number of SIGINT, as shells report it. Returning here also skips the
        // writing of the saved world.
        return 130;
    }
    bool ok = status == pokosim::BatchStatus::Done;
    // The dump is closed whatever the status was, and a failed close counts as a write error
    // because buffered data may only reach the disk then.
    if (dump && std::fclose(dump) != 0) ok = false;
    if (!ok) {
        if (plot) std::fclose(plot);
        std::fprintf(stderr, "pokosim: cannot write the output: %s\n", std::strerror(errno));
        return 1;
    }
    if (plot) {
        const std::string svg = pokosim::renderSvg(*trend, plotTitle(options));
        const bool written = std::fwrite(svg.data(), 1, svg.size(), plot) == svg.size();
        // fclose stands first in the condition so that the file is closed even after a short
        // write.
        if (std::fclose(plot) != 0 || !written) {
            std::fprintf(stderr, "pokosim: --plot: cannot write '%s': %s\n",
                         options.plotFile->c_str(), std::strerror(errno));
            return 1;
        }
    }
    if (kept) {
        if (auto r = poko::writeWorldFile(*options.saveFile, *kept); !r) {
            std::fprintf(stderr, "pokosim: %s: %s\n", pokosim::printable(*options.saveFile).c_str(),
                         r.message().c_str());
            return 1;
        }
    }
    return 0;
}
