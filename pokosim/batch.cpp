// Spreading runs over threads while the output stays byte for byte that of a single thread.
#include "pokosim/batch.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string_view>
#include <system_error>
#include <thread>

#include "pokosim/gifrecording.h"
#include "pokosim/run.h"
#include "pokosim/sharddigest.h"
#include "pokosim/spillbuffer.h"
#include "pokosim/summary.h"
#include "pokosim/svgplot.h"
#include "sim/version.h"

namespace pokosim {
namespace {

using Clock = std::chrono::steady_clock;

// Rows are handed over in chunks of about this size: few locks, and little lost to a
// Ctrl-C since a chunk always ends with a whole row.
constexpr std::size_t kChunk = std::size_t{1} << 16;
// Each run adds its days to the shared counter in lots of this size, so that threads do not
// contend for it on every day.
constexpr std::int64_t kDaysPerCount = 256;
// The longest run() sleeps before it looks at the stop flag again, since setting that flag wakes
// nobody here.
constexpr auto kPoll = std::chrono::milliseconds(100);
// Checked once per turn of the loop in run(): while it only polls, at 100, 200 and 300 ms, the
// first report comes at about 300 ms.
constexpr auto kReportEvery = std::chrono::milliseconds(250);

// The place of one run between its start and its turn in the output.
struct Slot {
    // `memory` is the allowance passed on to the buffer that holds the rows of a run whose turn
    // has not come.
    explicit Slot(std::size_t memory) : held(memory) {}
    std::mutex m;         // guards direct and held
    bool direct = false;  // the run is next in order: its rows go straight to the output
    SpillBuffer held;
    // Guarded by the batch's mutex.
    bool finished = false;
    // Means something only once finished is set: false then says that the run was cut short or
    // that a write failed.
    bool complete = false;
    RunSummary summary;
    std::uint64_t rowsDigest = 0;  // of a shard's run
};

// Worker threads run the simulations while the thread in run() puts their output in order. The
// slots form a ring: a run may start only when the run window_ places before it has been written
// out. next_ and head_ count places within the shard; runAt() turns a place into the batch's run
// number.
class Batch {
  public:
    // Options and io are kept by reference and must outlive the batch. At least one slot exists
    // even for jobs of 0 or less, and a shard's rows carry the run number even where a plain batch
    // would leave it out.
    Batch(const Options& options, int jobs, const BatchIo& io)
        : options_(options),
          io_(io),
          total_(shardRuns(options)),
          window_(std::max(jobs, 1)),
          runColumn_(hasRunColumn(options) || options.shard) {
        for (int i = 0; i < window_; ++i) {
            slots_.push_back(std::make_unique<Slot>(io.memoryPerRun));
        }
    }

    BatchResult run();

  private:
    // The batch's number of the shard's k-th run.
    std::int64_t runAt(std::int64_t k) const {
        // Shards take the runs in turn: shard 1 of 4 has runs 1, 5, 9 and so on, counting shards
        // from 0.
        return options_.shard ? options_.shard->first + k * options_.shard->second : k;
    }
    // Relaxed order is enough, as the flag only says to stop and no other data is read on the
    // strength of it.
    bool interrupted() const { return io_.stop && io_.stop->load(std::memory_order_relaxed); }
    bool stopping() const { return abort_.load(std::memory_order_relaxed) || interrupted(); }
    // Keeps the first failure; errno must still be that of the call that failed.
    void fail(Stream stream, int error) {
        {
            std::lock_guard lock(failureLock_);
            if (!failed_) failure_ = {BatchStatus::WriteFailed, stream, error};
            failed_ = true;
        }
        abort_ = true;
        // Wakes run(). Should this come between its check and its sleep, the timed wait there
        // notices abort_ within kPoll.
        finished_.notify_all();
    }
    void failHeld(const SpillBuffer& held) {
        fail(held.outputFailed() ? Stream::Out : Stream::Spill, held.error());
    }
    void work();
    void execute(std::int64_t run, Slot& slot);
    bool deliver(Slot& slot, std::string_view bytes);
    void report(Clock::time_point start);

    const Options& options_;
    const BatchIo& io_;
    const std::int64_t total_;
    const int window_;  // runs started but not yet written out, at most
    const bool runColumn_;
    // Held by pointer because a Slot contains a mutex and cannot be moved when the vector grows.
    std::vector<std::unique_ptr<Slot>> slots_;  // run r uses slot r % window_

    std::mutex mutex_;
    std::condition_variable finished_;  // a run finished, or the batch fails
    std::condition_variable advanced_;  // the output moved on to the next run
    std::int64_t next_ = 0;             // the next run to start
    std::int64_t head_ = 0;             // the run being written out
    std::atomic<bool> failed_{false};
    std::mutex failureLock_;
    BatchResult failure_;
    std::atomic<bool> abort_{false};
    std::atomic<std::int64_t> daysDone_{0};
    std::atomic<std::int64_t> runsDone_{0};
};

void Batch::work() {
    for (;;) {
        std::int64_t run = 0;
        {
            std::unique_lock lock(mutex_);
            // With window_ 4 and head_ 0, runs 0 to 3 may start; run 4 shares slot 0 and waits
            // until head_ is 1.
            advanced_.wait(
                lock, [&] { return stopping() || next_ >= total_ || next_ < head_ + window_; });
            if (stopping() || next_ >= total_) return;
            run = next_++;
        }
        // Runs outside the lock, so that the simulations go on side by side. The slot follows from
        // the place in the shard, the seed and swept values from the batch's number.
        execute(runAt(run), *slots_[static_cast<std::size_t>(run % window_)]);
    }
}

bool Batch::deliver(Slot& slot, std::string_view bytes) {
    // Held through the whole write: run() takes the same lock to copy out the held rows and set
    // direct, so a row cannot slip in ahead of those before it.
    std::lock_guard lock(slot.m);
    if (slot.direct) {
        if (std::fwrite(bytes.data(), 1, bytes.size(), io_.out) == bytes.size() &&
            !std::ferror(io_.out)) {
            return true;
        }
        fail(Stream::Out, errno);
        return false;
    }
    if (slot.held.append(bytes)) return true;
    failHeld(slot.held);
    return false;
}

void Batch::execute(std::int64_t run, Slot& slot) {
    // Everything the run depends on comes from its batch number, so neither the thread nor the
    // shard it lands in changes its rows.
    const Options o = runOptions(options_, run);
    const std::vector<int> swept = sweptValues(options_, run);
    std::string prefix;
    // Built once for the whole run: run 5 with one swept value of 30 puts "5,30," before each row.
    if (runColumn_) {
        prefix = std::to_string(run) + ",";
        for (int v : swept) prefix += std::to_string(v) + ",";
    }
    auto world = std::make_unique<poko::WorldState>();
    SummaryRecorder summary;
    std::string chunk;
    // A chunk is handed over as soon as it reaches kChunk, so it passes that by less than one
    // prefix and row, and the string need not grow.
    chunk.reserve(kChunk + kRowMax + prefix.size());
    std::optional<RowsDigest> digest;
    // Fed with the bytes handed to deliver(), in the same order, so it covers the run's rows as
    // they are written.
    if (options_.shard) digest.emplace();
    std::int64_t uncounted = 0;
    bool written = true;
    poko::Strike pending;

    const bool whole = simulate(
        o, *world,
        [&](const poko::WorldState& s, std::int64_t step, bool started,
            const poko::HeadlessHost& host) {
            if (stopping()) return false;
            // The combination table is built from run summaries, so they are gathered for it even
            // when daily rows are written.
            if (options_.summary || io_.combos) summary.day(s, step, started);
            if (!options_.summary) {
                char row[kRowMax];
                chunk += prefix;
                chunk.append(row, formatRow(row, s, started));
                if (chunk.size() >= kChunk) {
                    if (digest) digest->add(chunk);
                    written = deliver(slot, chunk);
                    chunk.clear();
                    if (!written) return false;
                }
            }
            if (io_.trend) io_.trend->add(step, s);
            // The recording draws the world simulate() runs, which s is.
            if (io_.gif && !io_.gif->day(*world, step, host)) {
                fail(Stream::Gif, errno);
                written = false;
                return false;
            }
            // Step 0 is the starting state and not a day run, so it has a row but does not count
            // towards the progress.
            if (step > 0 && ++uncounted == kDaysPerCount) {
                daysDone_ += uncounted;
                uncounted = 0;
            }
            return true;
        },
        &pending);
    // The rest below a full lot: of 1000 days, 768 were added in three lots and 232 are added
    // here.
    daysDone_ += uncounted;
    // Whole rows only, even when the run was cut short.
    if (written && !chunk.empty()) {
        if (digest) digest->add(chunk);
        written = deliver(slot, chunk);
    }
    const RunSummary result = summary.result();
    // A summary row stands for a whole run, so a run cut short gets none, unlike the daily rows
    // above.
    if (whole && written && options_.summary) {
        std::string row = summaryRow(run, swept, o.seed.value_or(0), result);
        // A shard's rows carry the exact sum behind mean_total, for the merge's statistics.
        if (options_.shard) row.insert(row.size() - 1, "," + std::to_string(result.totalSum));
        if (digest) digest->add(row);
        written = deliver(slot, row);
    }
    if (whole && written && io_.dump) {
        written = writeDump(*world, io_.dump);
        if (!written) fail(Stream::Dump, errno);
    }
    if (whole && written && io_.gif && !io_.gif->finish()) {
        written = false;
        fail(Stream::Gif, errno);
    }
    if (whole && written && io_.keepWorld) io_.keepWorld(*world, pending);
    if (whole && io_.trend) io_.trend->finish();
    const bool complete = whole && written;
    if (complete) ++runsDone_;
    {
        // The results are stored under the same lock as finished, so run() sees them complete once
        // it has seen the flag. The worker must not touch the slot after this, because run() may
        // empty it and give it to another run.
        std::lock_guard lock(mutex_);
        slot.finished = true;
        slot.complete = complete;
        slot.summary = result;
        slot.rowsDigest = digest ? digest->value() : 0;
    }
    finished_.notify_all();
}

// Called from run()'s thread only, and only when io_.progress is set. The counts lag behind by the
// days each run has not yet added.
void Batch::report(Clock::time_point start) {
    Progress p;
    p.runsDone = runsDone_;
    p.runsTotal = total_;
    p.daysDone = static_cast<double>(daysDone_.load());
    p.daysTotal = static_cast<double>(total_) * static_cast<double>(options_.days);
    p.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    io_.progress(p);
}

BatchResult Batch::run() {
    const auto start = Clock::now();
    auto lastReport = start;
    const std::string header = batchHeader(options_);
    bool ok = std::fputs(header.c_str(), io_.out) >= 0;
    if (!ok) fail(Stream::Out, errno);
    // No worker exists yet, so no lock is needed. The first run writes straight through; each
    // later slot gets direct when its turn comes.
    slots_[0]->direct = true;

    // More threads than runs would have nothing to do. A shard with no runs starts none and writes
    // just its header and end line.
    const std::int64_t threads = std::min<std::int64_t>(window_, total_);
    std::vector<std::thread> workers;
    try {
        for (std::int64_t i = 0; ok && i < threads; ++i) workers.emplace_back([this] { work(); });
    } catch (const std::system_error& e) {
        // Fewer threads than asked for give the same bytes, only later.
        if (workers.empty()) {
            ok = false;
            {
                std::lock_guard lock(failureLock_);
                if (!failed_) failure_ = {BatchStatus::NoThreads, Stream::Out, e.code().value()};
                failed_ = true;
            }
            abort_ = true;
        }
    }

    // Runs of one combination follow each other, so a combination is complete after this many runs
    // in a row.
    const std::int64_t replicas = replicates(options_);
    CombinationStats stats;
    ShardDigest shardDigest(options_.shard ? header : std::string());
    if (ok && io_.combos && std::fputs(combinationHeader(options_).c_str(), io_.combos) < 0) {
        ok = false;
        fail(Stream::Combos, errno);
    }
    std::int64_t done = 0;  // runs written out
    while (ok && done < total_) {
        Slot& head = *slots_[static_cast<std::size_t>(done % window_)];
        bool finished = false;
        bool complete = false;
        {
            std::unique_lock lock(mutex_);
            // Waits for the run whose turn it is, not for whichever finishes first: that keeps the
            // output in run order.
            finished_.wait_for(lock, kPoll, [&] { return head.finished || stopping(); });
            finished = head.finished;
            complete = head.complete;
        }
        // Looked at before stopping(), so that after an interrupt the finished runs next in line
        // are still written out.
        if (finished) {
            // The rows this run did deliver are already in the output. Going on would leave a gap
            // in the order, so the output ends here.
            if (!complete) break;
            // Added in run order, which makes the shard's digest the same for any number of
            // threads.
            shardDigest.addRun(head.rowsDigest);
            if (io_.combos) {
                stats.add(head.summary);
                // With 3 replicates, the row of combination 0 is written after runs 0, 1 and 2,
                // and the next run begins a fresh count.
                if (stats.runs() == replicas) {
                    ok =
                        std::fputs(stats.row(sweptValues(options_, done)).c_str(), io_.combos) >= 0;
                    if (!ok) fail(Stream::Combos, errno);
                    stats.clear();
                }
            }
            // The slot is free for run done + window_ only once the output has left it.
            {
                std::lock_guard lock(mutex_);
                head.finished = false;
                head.complete = false;
            }
            {
                std::lock_guard lock(head.m);
                // The next run to use this slot has to hold its rows back until its own turn.
                head.direct = false;
                head.held.clear();
            }
            ++done;
            if (done < total_) {
                Slot& next = *slots_[static_cast<std::size_t>(done % window_)];
                // The next run may be in the middle of its days. While the lock is held its
                // deliver() waits, and its later rows then go out directly behind the held ones.
                // With window_ 1 this is the slot just emptied, made direct again before its run
                // starts.
                std::lock_guard lock(next.m);
                if (!next.held.copyTo(io_.out)) {
                    failHeld(next.held);
                    ok = false;
                }
                next.held.clear();
                next.direct = true;
            }
            {
                std::lock_guard lock(mutex_);
                // Must come last: it lets a new run into the slot emptied above. With window_ 4,
                // head_ going from 0 to 1 admits run 4 into slot 0.
                head_ = done;
            }
            advanced_.notify_all();
        } else if (stopping()) {
            break;
        }
        if (io_.progress && Clock::now() - lastReport >= kReportEvery) {
            report(start);
            lastReport = Clock::now();
        }
    }
    abort_ = true;
    advanced_.notify_all();
    // A worker cut short may still be handing over its last whole rows, so the end line, the
    // flushes and the reading of failure_ have to wait for all of them.
    for (std::thread& t : workers) t.join();

    // The last line of a shard tells a whole one from one that was cut short.
    if (!failed_ && done == total_ && options_.shard &&
        std::fputs(shardEnd(options_, shardDigest.value()).c_str(), io_.out) < 0) {
        fail(Stream::Out, errno);
    }
    // Output is buffered, so a full disk may show only at the flush. An earlier failure is the one
    // reported.
    if (std::fflush(io_.out) != 0 || std::ferror(io_.out)) {
        if (!failed_) fail(Stream::Out, errno);
    }
    if (io_.combos && (std::fflush(io_.combos) != 0 || std::ferror(io_.combos))) {
        if (!failed_) fail(Stream::Combos, errno);
    }
    if (io_.progress) report(start);
    if (failed_) return failure_;
    return {done == total_ ? BatchStatus::Done : BatchStatus::Interrupted};
}

// 950 gives "950", 12345 gives "12.3k" and 2500000 gives "2.5M".
std::string rate(double perSecond) {
    char text[32];
    if (perSecond < 1e3) {
        std::snprintf(text, sizeof text, "%.0f", perSecond);
    } else if (perSecond < 1e6) {
        std::snprintf(text, sizeof text, "%.1fk", perSecond / 1e3);
    } else {
        std::snprintf(text, sizeof text, "%.1fM", perSecond / 1e6);
    }
    return text;
}

// The 64-bit FNV-1a hash, with the product wrapping at 64 bits. The bytes are taken as unsigned
// char so that values above 127 do not spread their sign over the whole word.
std::uint64_t fnv1a(std::string_view bytes) {
    std::uint64_t h = 0xcbf29ce484222325u;
    for (const unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3u;
    }
    return h;
}

// The column of a swept value in the daily rows: its name, but for the meteor switch, whose name
// the column of strikes has; a table with two columns of one name reads badly in any CSV tool.
std::string dailyColumn(const Sweep& sweep) {
    return sweep.kind == 0 && sweep.field == 1 ? "meteor_switch" : sweep.name;
}

std::string duration(double seconds) {
    // Rounds to the nearest second before splitting, so 59.5 gives "1:00" and not "0:60"; 3661
    // gives "1:01:01".
    const auto s = static_cast<long long>(seconds + 0.5);
    char text[48];
    if (s >= 3600) {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld", s / 60, s % 60);
    }
    return text;
}

}  // namespace

std::int64_t batchRuns(const Options& options) {
    return combinations(options) * replicates(options);
}

std::vector<int> sweptValues(const Options& options, std::int64_t run) {
    std::vector<int> values(options.sweeps.size());
    // Replicates vary fastest, then the last sweep. With 10 replicates and sweeps of 2 and 3
    // values, run 47 is combination 4: 4 % 3 picks value 1 of the last sweep, and 4 / 3 = 1 picks
    // value 1 of the first.
    std::int64_t combination = run / replicates(options);
    for (std::size_t i = values.size(); i-- > 0;) {
        const Sweep& sweep = options.sweeps[i];
        values[i] = sweep.value(static_cast<int>(combination % sweep.count()));
        combination /= sweep.count();
    }
    return values;
}

Options runOptions(const Options& options, std::int64_t run) {
    Options o = options;
    if (options.seed) {
        // Each run gets its own seed, going round at 32 bits: 4294967295 plus run 1 gives 0.
        // Without a seed in the options the run has none either.
        o.seed = static_cast<std::uint32_t>(*options.seed + static_cast<std::uint64_t>(run));
    }
    const std::vector<int> values = sweptValues(options, run);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const Sweep& sweep = options.sweeps[i];
        if (sweep.kind == 0) {
            (sweep.field == 0 ? o.mutation : o.meteor) = values[i] != 0;
        } else {
            // Read from `o`, not `options`, so that two sweeps over different conditions of one
            // kind both take effect.
            std::array<int, 4> c = conditionsOf(o, sweep.kind);
            c[static_cast<std::size_t>(sweep.field)] = values[i];
            o.conditions[static_cast<std::size_t>(sweep.kind)] = c;
        }
    }
    return o;
}

std::string batchHeader(const Options& options) {
    if (options.shard) {
        std::string columns;
        if (options.summary) {
            columns = summaryHeader(options);
            // Goes in before the newline, in the place where execute() adds the sum to each row;
            // the two must stay in step.
            columns.insert(columns.size() - 1, ",total_sum");
        } else {
            columns = "run,";
            for (const Sweep& sweep : options.sweeps) columns += dailyColumn(sweep) + ",";
            columns = columns + kRowHeader + "\n";
        }
        return shardIdentity(options) + columns;
    }
    if (options.summary) return summaryHeader(options);
    std::string header;
    if (hasRunColumn(options)) {
        header = "run,";
        for (const Sweep& sweep : options.sweeps) header += dailyColumn(sweep) + ",";
    }
    return header + kRowHeader + "\n";
}

std::int64_t shardRuns(const Options& options) {
    const std::int64_t all = batchRuns(options);
    if (!options.shard) return all;
    const auto [i, n] = *options.shard;
    // Counts the runs i, i + n, i + 2n and so on below `all`: of 10 runs, shard 1 of 4 has (10 - 1
    // - 1) / 4 + 1 = 3, namely 1, 5 and 9. The test is needed because with i past the last run the
    // division could round to 0 and still give 1.
    return i < all ? (all - 1 - i) / n + 1 : 0;
}

std::string shardBatchLine(const Options& options) {
    // Describes the batch as a whole and leaves out the shard's number, so the shards of one batch
    // have this line in common.
    std::string text = "# batch: --days " + std::to_string(options.days) + " --seed " +
                       std::to_string(options.seed.value_or(0)) + " --runs " +
                       std::to_string(replicates(options));
    for (const Sweep& sweep : options.sweeps) {
        text += " --sweep " + sweep.name + "=" + std::to_string(sweep.from) + ":" +
                std::to_string(sweep.to) + ":" + std::to_string(sweep.step);
    }
    if (options.summary) text += " --summary";
    return text + "\n";
}

std::string shardIdentity(const Options& options) {
    // Requires options.shard to be set, as does shardEnd().
    const auto [i, n] = *options.shard;
    std::string text = std::string("# pokosim ") + poko::kVersion + " shard " + std::to_string(i) +
                       "/" + std::to_string(n) + "\n";
    text += shardBatchLine(options);
    text += "# world: --random " + std::to_string(randomCount(options));
    // Indexed by kind 1..3; the empty entry only fills place 0.
    static constexpr const char* kKinds[] = {"", "--blue", "--red", "--yellow"};
    for (int kind = 1; kind <= 3; ++kind) {
        const std::array<int, 4> c = conditionsOf(options, kind);
        text += std::string(" ") + kKinds[kind] + " " + std::to_string(c[0]) + "," +
                std::to_string(c[1]) + "," + std::to_string(c[2]) + "," + std::to_string(c[3]);
    }
    text += std::string(" --mutation ") + (options.mutation ? "on" : "off") + " --meteor " +
            (options.meteor ? "on" : "off");
    std::string placed;
    for (const Placement& p : options.placements) {
        placed +=
            std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.kind) + "\n";
    }
    char digest[32];
    // The placements go in as a count and a hash, in the order given, so the line stays short
    // however many there are; the same squares in another order give another hash.
    std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(fnv1a(placed)));
    text += " places " + std::to_string(options.placements.size()) + ":" + digest;
    if (options.loadFile) {
        // The content is hashed and not the name, so a renamed copy gives the same line. Binary
        // mode keeps line ends from being translated.
        std::ifstream in(*options.loadFile, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        std::snprintf(digest, sizeof digest, "%016llx",
                      static_cast<unsigned long long>(fnv1a(bytes.str())));
        text += std::string(" loaded ") + digest;
    }
    return text + "\n";
}

std::string shardEnd(const Options& options, std::uint64_t digest) {
    const auto [i, n] = *options.shard;
    return "# end of shard " + std::to_string(i) + "/" + std::to_string(n) + ": " +
           std::to_string(shardRuns(options)) + " runs, xxh3 " + digestText(digest) + "\n";
}

std::string progressText(const Progress& p, int width) {
    constexpr int kBar = 24;
    // Days measure progress more finely than runs. With no days to run the share of finished runs
    // is used, and max() avoids dividing by zero when there are no runs.
    double fraction = p.daysTotal > 0
                          ? p.daysDone / p.daysTotal
                          : static_cast<double>(p.runsDone) /
                                static_cast<double>(std::max<std::int64_t>(p.runsTotal, 1));
    fraction = std::clamp(fraction, 0.0, 1.0);
    const std::string counts =
        std::to_string(p.runsDone) + "/" + std::to_string(p.runsTotal) + " runs";
    const double perSecond = p.seconds > 0 ? p.daysDone / p.seconds : 0.0;
    const std::string left =
        "  " + (perSecond > 0 ? duration((p.daysTotal - p.daysDone) / perSecond) : "--:--") +
        " left";
    const std::string speed = "  " + rate(perSecond) + " days/s";
    const auto fits = [&](const std::string& text) {
        return static_cast<int>(text.size()) <= width;
    };
    // On a narrow terminal the bar shrinks first, then the speed and the time left go.
    const int room = width - static_cast<int>(counts.size() + speed.size() + left.size()) - 3;
    // The 3 taken off are the brackets and the space after them. If the texts take 35 characters,
    // width 60 leaves a bar of 22, and width 80 leaves 42, cut to kBar.
    if (room >= 5) {
        const int bar = std::min(kBar, room);
        const int filled = static_cast<int>(fraction * bar);
        return "[" + std::string(static_cast<std::size_t>(filled), '#') +
               std::string(static_cast<std::size_t>(bar - filled), '-') + "] " + counts + speed +
               left;
    }
    for (const std::string& text : {counts + speed + left, counts + left, counts}) {
        if (fits(text)) return text;
    }
    // Not even the counts fit, so they are cut; a negative width gives an empty text.
    return counts.substr(0, static_cast<std::size_t>(std::max(width, 0)));
}

BatchResult runBatch(const Options& options, int jobs, const BatchIo& io) {
    Batch batch(options, jobs, io);
    return batch.run();
}

int defaultJobs() {
    // hardware_concurrency() may return 0 when the number is not known; one job is used then.
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

int maxJobs() {
    return 4 * defaultJobs();
}

}  // namespace pokosim
