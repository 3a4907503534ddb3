// Many runs at once: replicates and sweeps spread over threads, printed in run order.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "pokosim/options.h"
#include "sim/world.h"

namespace pokosim {

class GifRecording;
class TrendRecorder;

struct Progress {
    std::int64_t runsDone = 0;
    std::int64_t runsTotal = 0;
    double daysDone = 0;  // steps simulated so far, over all runs
    double daysTotal = 0;
    double seconds = 0;  // since the batch began
};

// One line such as "[#####-----] 12/100 runs  23.4k days/s  1:02:03 left", of at most `width`
// characters: a narrower line has a shorter bar, then fewer parts.
std::string progressText(const Progress& progress, int width = 80);

// Where a batch writes. Each stream is one table with one header: out holds the daily rows or,
// with --summary, one row per run (summaryHeader/summaryRow); combos, when given, one row per
// combination of swept values (combinationHeader/CombinationStats).
struct BatchIo {
    std::FILE* out = nullptr;
    std::FILE* combos = nullptr;
    std::FILE* dump = nullptr;       // the final grids; a batch of one run only
    TrendRecorder* trend = nullptr;  // fed every day; a batch of one run only
    GifRecording* gif = nullptr;     // fed every day and finished; a batch of one run only
    // Given the world and the strike still playing after a whole run; a batch of one run only.
    std::function<void(const poko::WorldState&, const poko::Strike&)> keepWorld;
    const std::atomic<bool>* stop = nullptr;        // may be set by a signal handler
    std::function<void(const Progress&)> progress;  // called now and then, and once at the end
    // Bytes a run waiting for its turn keeps in memory before it uses a temporary file.
    std::size_t memoryPerRun = std::size_t{1} << 20;
};

// NoThreads: not one thread could be started (error holds the reason); nothing was simulated.
enum class BatchStatus { Done, WriteFailed, NoThreads, Interrupted };

// Where writing failed: io.out, io.combos, io.dump, io.gif, or a temporary file holding a run's
// rows.
enum class Stream { Out, Combos, Dump, Gif, Spill };

struct BatchResult {
    BatchStatus status = BatchStatus::Done;
    Stream failed = Stream::Out;  // with WriteFailed: the first stream that failed
    int error = 0;                // and errno of the call that failed
};

// Every run of the batch the options describe: the runs of each combination of swept values,
// combinations in order with the first sweep outermost. Run r is seeded with options.seed + r
// (mod 2^32); without a seed (a plain run) the clock seeds it.
std::int64_t batchRuns(const Options& options);
std::vector<int> sweptValues(const Options& options, std::int64_t run);
Options runOptions(const Options& options, std::int64_t run);

// The header line of the output (daily rows or summaries); a shard's output starts with the
// lines of shardIdentity, and its columns always begin with the run (summaries end with
// total_sum, the exact sum behind mean_total).
std::string batchHeader(const Options& options);

// The runs of the batch that this process runs: all, or with --shard I/N those r with
// r mod N = I.
std::int64_t shardRuns(const Options& options);
// Lines naming the shard and everything that makes its batch: two shards with the same lines
// but for I are parts of one batch.
std::string shardIdentity(const Options& options);
// The second of those lines: the options of the batch (--days, --seed, --runs, --sweep,
// --summary), each as pokosim writes it.
std::string shardBatchLine(const Options& options);
// The last line of a shard that ran every one of its runs, with the ShardDigest of its lines
// above the rows and its rows.
std::string shardEnd(const Options& options, std::uint64_t digest);
// No line of a shard is longer, line break left out: the widest are the batch line with every
// sweep and the widest numbers, and the column header with every sweep, some 500 bytes.
inline constexpr std::size_t kMaxShardLine = 1024;

// Runs the batch on `jobs` threads and writes to io.out exactly what one thread would: rows of
// each run in run order, the next run in order streamed as it is simulated, at most `jobs`
// runs started ahead of it. When stop is set, ends after the last complete row: output so far
// is a prefix of the whole, and runs that did not finish are left out. Flushes io.out.
BatchResult runBatch(const Options& options, int jobs, const BatchIo& io);

// One thread per core, at least one.
int defaultJobs();
// The most threads worth running: more would only hold more runs in memory.
int maxJobs();

}  // namespace pokosim
