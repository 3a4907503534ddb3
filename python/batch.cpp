// pokosim's own batch writes its CSV into memory, and pandas reads it: the same bytes as on
// pokosim's standard output, so the same data frame as pandas reading that.
#include "python/batch.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "pokosim/batch.h"
#include "pokosim/spillbuffer.h"
#include "pokosim/summary.h"
#include "python/arguments.h"
#include "sim/rng.h"

namespace pokopy {
namespace {

// The stream of an open_memstream, freed however the batch ends.
class MemoryStream {
  public:
    // open_memstream keeps the addresses of data_ and size_ and writes the buffer's place and
    // length there at each flush and at the close. A throw here leaves nothing to release, since
    // the destructor does not run for an unfinished object.
    MemoryStream() : file_(open_memstream(&data_, &size_)) {
        if (!file_)
            raiseOSError(errno, std::string("cannot hold the rows: ") + std::strerror(errno));
    }
    // Closing comes first: fclose still writes to the buffer and may move it. The buffer belongs
    // to the caller of open_memstream, so it is freed separately.
    ~MemoryStream() {
        if (file_) std::fclose(file_);
        std::free(data_);
    }
    // A copy would close the same stream and free the same buffer twice, and the stream would go
    // on updating the members of the first object.
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    std::FILE* file() const { return file_; }
    // Current only after a flush, and a view into the buffer: another write may move it, and it
    // must not outlive the stream.
    std::string_view text() const { return {data_, size_}; }

  private:
    // Declared before file_, so that both are initialised before open_memstream receives their
    // addresses; the other way round their initialisers would overwrite what it stored.
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::FILE* file_;
};

// read_csv wants a path or a file object, so the text is copied into Python bytes and wrapped in a
// BytesIO. Empty fields, such as the death day of a surviving kind, come out as NaN. Needs the
// GIL.
py::object readTable(std::string_view csv) {
    const py::object bytes =
        py::module_::import("io").attr("BytesIO")(py::bytes(csv.data(), csv.size()));
    return py::module_::import("pandas").attr("read_csv")(bytes);
}

// Turns the keywords into options, runs the batch into memory without the GIL, and reads the text
// only once every failure has been ruled out. Exceptions are raised after the run and on this
// thread, with the GIL held again.
py::object batch(const py::object& runs, const py::object& sweep, const py::object& days,
                 const py::object& jobs, bool summary, const WorldKeywords& world,
                 const py::object& load) {
    Arguments arguments;
    arguments.whole("--runs", "runs", runs);
    arguments.sweep(sweep);
    arguments.whole("--days", "days", days);
    arguments.whole("--jobs", "jobs", jobs);
    if (summary) arguments.args.emplace_back("--summary");
    arguments.world(world);
    if (!load.is_none()) arguments.load("load", load);
    // Refusals are raised here, before a stream is opened or a thread started.
    pokosim::Options options = readOptions(arguments);
    // A batch without a seed takes one from the clock, and tells it in the frame's attrs.
    if (!options.seed) options.seed = poko::clockSeed();
    // A jobs value above maxJobs() is lowered to it, not refused.
    const int threads = std::min(options.jobs.value_or(pokosim::defaultJobs()), pokosim::maxJobs());

    MemoryStream out;
    std::optional<MemoryStream> combos;
    // Built in place, since a MemoryStream cannot be copied or moved.
    if (summary) combos.emplace();
    // Belongs to this call alone, so stopping one batch does not stop another running in a
    // different Python thread.
    std::atomic<bool> stop{false};
    bool interrupted = false;
    pokosim::BatchIo io;
    io.out = out.file();
    io.combos = combos ? combos->file() : nullptr;
    io.stop = &stop;
    // Called now and then on this thread while the runs go on: the moment to let Python see
    // a Ctrl-C, which then ends the batch after its last complete row.
    io.progress = [&](const pokosim::Progress&) {
        // The exception from the first interrupt is still pending; Python's signal handlers must
        // not be run again on top of it.
        if (interrupted) return;
        py::gil_scoped_acquire gil;
        // Nonzero means a Python signal handler raised, as the default one does for Ctrl-C; a
        // handler that just returns lets the batch go on. The exception is left pending in this
        // thread's state, not thrown through runBatch.
        if (PyErr_CheckSignals() != 0) {
            interrupted = true;
            stop = true;
        }
    };
    pokosim::BatchResult result;
    {
        // The block ends the release: the GIL is back before the code below touches Python.
        py::gil_scoped_release released;
        result = pokosim::runBatch(options, threads, io);
    }
    // Throws the exception left pending by the progress callback. It comes before the status
    // checks, so an interrupt wins over whatever the batch reports.
    if (interrupted) throw py::error_already_set();
    if (result.status == pokosim::BatchStatus::NoThreads) {
        raiseOSError(result.error,
                     std::string("cannot start a thread: ") + std::strerror(result.error));
    }
    if (result.status == pokosim::BatchStatus::WriteFailed) {
        // Rows can wait in a spill file, whose failure is about the temporary folder; other
        // streams are the memory buffers.
        const std::string where =
            result.failed == pokosim::Stream::Spill
                ? "cannot hold rows in a temporary file in '" + pokosim::temporaryFolder() + "'"
                : std::string("cannot hold the rows in memory");
        raiseOSError(result.error, where + ": " + std::strerror(result.error));
    }
    for (const MemoryStream* stream : {&out, combos ? &*combos : nullptr}) {
        // The flush brings data_ and size_ up to date for text(); it can also fail for want of
        // memory, which would otherwise pass as a shorter table.
        if (stream && std::fflush(stream->file()) != 0) {
            raiseOSError(errno,
                         std::string("cannot hold the rows in memory: ") + std::strerror(errno));
        }
    }

    py::object frame = readTable(out.text());
    // Set by now in either case, given or from the clock, so the caller can repeat the batch.
    frame.attr("attrs")["seed"] = *options.seed;
    if (!combos) return frame;
    py::object perCombination = readTable(combos->text());
    perCombination.attr("attrs")["seed"] = *options.seed;
    return py::make_tuple(frame, perCombination);
}

}  // namespace

// Arguments reach the lambda by position: its parameters and the py::arg list must keep the same
// order, whatever the keywords are called.
void bindBatch(py::module_& m) {
    m.def(
        "batch",
        [](const py::object& runs, const py::object& seed, const py::object& sweep,
           const py::object& days, const py::object& jobs, bool summary, const py::object& random,
           const py::object& place, const py::object& blue, const py::object& red,
           const py::object& yellow, const py::object& mutation, const py::object& meteor,
           const py::object& load) {
            // The braces fill WorldKeywords by position, in the order of its members: place comes
            // before random here, though the lambda takes them the other way round. All are
            // py::object, so a swap would compile and pass one keyword's value as another's.
            return batch(runs, sweep, days, jobs, summary,
                         {seed, place, random, blue, red, yellow, mutation, meteor}, load);
        },
        py::kw_only(), py::arg("runs") = 1, py::arg("seed") = py::none(),
        py::arg("sweep") = py::none(), py::arg("days") = 1000, py::arg("jobs") = py::none(),
        py::arg("summary") = false, py::arg("random") = py::none(), py::arg("place") = py::none(),
        py::arg("blue") = py::none(), py::arg("red") = py::none(), py::arg("yellow") = py::none(),
        py::arg("mutation") = py::none(), py::arg("meteor") = py::none(),
        py::arg("load") = py::none(),
        R"(batch(*, runs=1, seed=None, sweep=None, days=1000, jobs=None, summary=False, random=None, place=None, blue=None, red=None, yellow=None, mutation=None, meteor=None, load=None)

Runs the batch that pokosim --runs RUNS --sweep ... prints and returns it read by pandas.

Every combination of the swept values runs `runs` times; run r (counted from 0 over the
whole batch, the first sweep outermost) is seeded with seed + r (mod 2**32). Without a seed
one is taken from the clock; every frame carries it in .attrs["seed"].

sweep      {"red.at": range(0, 101, 10), "meteor": [0, 1]}: names as pokosim's --sweep
           (blue.at ... yellow.bir, mutation, meteor); values a range (its values), one
           whole number, or whole numbers rising in equal steps
days       days of every run after placement
jobs       threads (default one per core); the result is the same for every jobs
summary    False: one row per day of every run, columns run, the swept names, day,
           total, blue, red, yellow, food, growth, meteor (run and swept names only with
           more than one run or a sweep).
           True: a pair (runs, combinations), pokosim's --summary and --combos
           tables: one row per run (seed, final counts, KIND_died, strikes, mean_total,
           min_total), and one row per combination of swept values (means, standard
           deviations and the fraction of runs in which each kind died out)
random, place, blue, red, yellow, mutation, meteor
           the world of every run, as for World(); load starts every run from a saved
           world instead

The threads run without the GIL. Ctrl-C ends the batch after its last complete row with
KeyboardInterrupt. Bad input raises ValueError with pokosim's message, a saved world that
cannot be read OSError.)");
}

}  // namespace pokopy
