// pokosim: the turtle world without windows, for experiments and reproducible runs.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pokosim/batch.h"
#include "pokosim/gifrecording.h"
#include "pokosim/merge.h"
#include "pokosim/options.h"
#include "pokosim/outputfile.h"
#include "pokosim/run.h"
#include "pokosim/spillbuffer.h"
#include "pokosim/stopsignals.h"
#include "pokosim/svgplot.h"
#include "sim/rng.h"
#include "sim/savedworld.h"

namespace {

// What became of the standard streams the program was given.
struct StandardStreams {
    std::array<bool, 3> closed{};
    std::array<bool, 3> readOnly{};
};

// A closed standard descriptor is the first one the next open takes: a dump file would then
// receive the rows meant for standard output. Closed ones are held by /dev/null instead,
// and remembered.
StandardStreams guardStandardStreams() {
    StandardStreams streams;
    for (int fd = 0; fd < 3; ++fd) {
        const int flags = fcntl(fd, F_GETFL);
        if (flags == -1) {
            streams.closed[fd] = true;
            const int held = open("/dev/null", O_RDWR);
            if (held != fd && held >= 0) close(held);
        } else {
            streams.readOnly[fd] = (flags & O_ACCMODE) == O_RDONLY;
        }
    }
    return streams;
}

int refuse(const std::string& reason) {
    std::fprintf(stderr, "pokosim: %s\n", reason.c_str());
    return 2;
}

int fail(const std::string& reason) {
    std::fprintf(stderr, "pokosim: %s\n", reason.c_str());
    return 1;
}

// The progress line is redrawn in place; it would tangle with rows printed to the same screen.
bool showProgress() {
    return isatty(STDERR_FILENO) == 1 && isatty(STDOUT_FILENO) == 0;
}

int terminalWidth() {
    winsize size{};
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

void drawProgress(const pokosim::Progress& progress) {
    // One column is left free: a line that fills the last one wraps on some terminals.
    const std::string text = "pokosim: " + pokosim::progressText(progress, terminalWidth() - 10);
    std::fprintf(stderr, "\r\033[K%s", text.c_str());
    std::fflush(stderr);
}

std::string plotTitle(const pokosim::Options& options) {
    const std::string seed =
        options.seed ? "seed " + std::to_string(*options.seed) : std::string("clock seed");
    return "pokosim trend: " + seed + ", " + std::to_string(options.days) + " days";
}

std::string writeFailure(const pokosim::BatchResult& result, const pokosim::OutputFile& dump,
                         const pokosim::OutputFile& combos, const pokosim::OutputFile& gif) {
    switch (result.failed) {
        case pokosim::Stream::Dump:
            return dump.writeError(result.error);
        case pokosim::Stream::Gif:
            return gif.writeError(result.error);
        case pokosim::Stream::Combos:
            return combos.writeError(result.error);
        case pokosim::Stream::Spill:
            return "cannot hold rows in a temporary file in '" +
                   pokosim::printable(pokosim::temporaryFolder()) +
                   "': " + std::strerror(result.error);
        case pokosim::Stream::Out:
            break;
    }
    return std::string("cannot write to standard output: ") + std::strerror(result.error);
}

int merge(const std::vector<std::string>& args) {
    pokosim::MergeOptions options;
    if (auto r = pokosim::parseMergeArgs({args.begin() + 1, args.end()}, options); !r) {
        return refuse(r.message());
    }
    if (options.help) {
        std::fputs(pokosim::mergeUsage().c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    std::vector<pokosim::RunFile> files{{"standard output", std::nullopt}};
    for (const std::string& name : options.files) files.push_back({"merge", name});
    if (options.combosFile) files.push_back({"--combos", options.combosFile});
    if (auto r = pokosim::checkDistinct(files); !r) return refuse(r.message());
    pokosim::OutputFile combos;
    if (options.combosFile) {
        if (auto r = combos.open(*options.combosFile, "--combos"); !r)
            return refuse("merge: " + r.message());
    }
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    const pokosim::MergeResult result = pokosim::mergeShards(options, stdout, combos.file());
    switch (result.status) {
        case pokosim::MergeResult::Status::Refused:
            return refuse(result.message);
        case pokosim::MergeResult::Status::WriteFailed:
            return fail(result.message);
        case pokosim::MergeResult::Status::CombosFailed:
            return fail("merge: " + combos.writeError(result.error));
        case pokosim::MergeResult::Status::Done:
            break;
    }
    if (auto r = combos.commit(); !r) return fail("merge: " + r.message());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // An output whose reader has gone (a pipe, a FIFO) fails its writes with EPIPE, reported
    // as any write error is, instead of ending the program without a word.
    std::signal(SIGPIPE, SIG_IGN);
    const StandardStreams streams = guardStandardStreams();
    // Without standard error nothing could be reported, and without standard output there is
    // nowhere for the rows to go.
    if (streams.closed[2] || streams.readOnly[2]) return 1;
    if (streams.closed[1]) return fail("standard output is closed");
    if (streams.readOnly[1]) return fail("standard output is not open for writing");

    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "merge") return merge(args);
    pokosim::Options options;
    if (auto r = pokosim::readInput(args, options); !r) return refuse(r.message());
    if (options.action == pokosim::Options::Action::Help) {
        std::fputs(pokosim::usage().c_str(), stdout);
        return std::fflush(stdout) == 0
                   ? 0
                   : fail(std::string("cannot write to standard output: ") + std::strerror(errno));
    }
    if (options.action == pokosim::Options::Action::Version) {
        std::fputs(pokosim::versionText().c_str(), stdout);
        return std::fflush(stdout) == 0
                   ? 0
                   : fail(std::string("cannot write to standard output: ") + std::strerror(errno));
    }

    std::vector<pokosim::RunFile> files{{"standard output", std::nullopt}};
    if (options.placeFile) files.push_back({"--place", options.placeFile});
    // A world may be continued in place: it is read whole before the run, and the save
    // replaces it only once it is whole.
    if (options.loadFile) files.push_back({"--load", options.loadFile, true});
    if (options.saveFile) files.push_back({"--save", options.saveFile, true});
    if (options.dumpFile) files.push_back({"--dump", options.dumpFile});
    if (options.plotFile) files.push_back({"--plot", options.plotFile});
    if (options.gifFile) files.push_back({"--gif", options.gifFile});
    if (options.combosFile) files.push_back({"--combos", options.combosFile});
    if (auto r = pokosim::checkDistinct(files); !r) return refuse(r.message());

    // The saved world's file is made before the run too: a save that cannot be made would
    // otherwise only be found out after the whole run.
    pokosim::OutputFile dump, plot, save, combos, gif;
    if (options.combosFile) {
        if (auto r = combos.open(*options.combosFile, "--combos"); !r) return refuse(r.message());
    }
    if (options.dumpFile) {
        if (auto r = dump.open(*options.dumpFile, "--dump"); !r) return refuse(r.message());
    }
    if (options.plotFile) {
        if (auto r = plot.open(*options.plotFile, "--plot"); !r) return refuse(r.message());
    }
    if (options.saveFile) {
        if (auto r = save.open(*options.saveFile, "--save"); !r) return refuse(r.message());
    }
    if (options.gifFile) {
        if (auto r = gif.open(*options.gifFile, "--gif"); !r) return refuse(r.message());
    }

    if (pokosim::isBatch(options) && !options.seed) {
        options.seed = poko::clockSeed();
        std::fprintf(stderr, "pokosim: seed %u\n", *options.seed);
    }
    int jobs = options.jobs.value_or(pokosim::defaultJobs());
    if (jobs > pokosim::maxJobs()) {
        jobs = pokosim::maxJobs();
        std::fprintf(stderr, "pokosim: --jobs %d: using %d threads, four for each core\n",
                     *options.jobs, jobs);
    }
    pokosim::catchStopSignals();

    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    std::optional<pokosim::TrendRecorder> trend;
    if (plot.file()) trend.emplace(options.days);
    std::optional<pokosim::GifRecording> recording;
    if (gif.file()) recording.emplace(options, gif.file());
    pokosim::BatchIo io;
    io.out = stdout;
    io.combos = combos.file();
    io.dump = dump.file();
    io.trend = trend ? &*trend : nullptr;
    io.gif = recording ? &*recording : nullptr;
    io.stop = &pokosim::stopRequested;
    const bool progress = pokosim::isBatch(options) && showProgress();
    if (progress) io.progress = drawProgress;
    std::unique_ptr<poko::SavedWorld> kept;
    if (options.saveFile) {
        io.keepWorld = [&](const poko::WorldState& s, const poko::Strike& pending) {
            kept = std::make_unique<poko::SavedWorld>();
            kept->world = s;
            kept->strike = pending;
            // A world no day has run on is still being placed, as the game would have it.
            kept->placing = options.days == 0 && (!options.loaded || options.loaded->placing);
        };
    }

    const pokosim::BatchResult result = pokosim::runBatch(options, jobs, io);
    if (progress) std::fputs("\r\033[K", stderr);

    if (result.status == pokosim::BatchStatus::WriteFailed)
        return fail(writeFailure(result, dump, combos, gif));
    if (result.status == pokosim::BatchStatus::NoThreads) {
        return fail(std::string("cannot start a thread to run the simulation: ") +
                    std::strerror(result.error));
    }
    if (result.status == pokosim::BatchStatus::Interrupted) {
        // The old files stay as they were: a run that did not finish has no final grids.
        return 128 + pokosim::stopSignal();
    }
    if (plot.file()) {
        const std::string svg = pokosim::renderSvg(*trend, plotTitle(options));
        if (std::fwrite(svg.data(), 1, svg.size(), plot.file()) != svg.size()) {
            return fail(plot.writeError(errno));
        }
    }
    if (auto r = combos.commit(); !r) return fail(r.message());
    if (auto r = dump.commit(); !r) return fail(r.message());
    if (auto r = plot.commit(); !r) return fail(r.message());
    if (auto r = gif.commit(); !r) return fail(r.message());
    if (kept) {
        const std::string bytes = poko::encodeWorld(*kept);
        if (std::fwrite(bytes.data(), 1, bytes.size(), save.file()) != bytes.size()) {
            return fail(save.writeError(errno));
        }
        if (auto r = save.commit(); !r) return fail(r.message());
    }
    return 0;
}
