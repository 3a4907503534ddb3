// Merging reads every shard once, from its first line to its last, checking every value and the
// digest of all its lines and keeping its rows aside (in memory, beyond a limit in a temporary
// file); only when every shard has passed does it write the batch's output, run by run, round
// the shards. So a refusal prints nothing, and a pipe serves as a shard. No line is held longer
// than kMaxShardLine, no run's rows longer than kChunk: merge's memory stays bounded whatever it
// reads.
#include "pokosim/merge.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

#include "pokosim/batch.h"
#include "pokosim/options.h"
#include "pokosim/sharddigest.h"
#include "pokosim/spillbuffer.h"
#include "pokosim/summary.h"
#include "sim/version.h"

namespace pokosim {
namespace {

using poko::Outcome;

std::vector<std::string> split(std::string_view text, char sep) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(sep, start);
        parts.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

// One shard file read line by line, each line at most kMaxShardLine bytes; a last line without
// its newline was cut off.
class ShardFile {
  public:
    explicit ShardFile(std::string name) : name_(std::move(name)) {}
    ~ShardFile() {
        if (file_) std::fclose(file_);
    }
    ShardFile(const ShardFile&) = delete;
    ShardFile& operator=(const ShardFile&) = delete;

    Outcome open() {
        file_ = std::fopen(name_.c_str(), "r");
        if (!file_) return fail(std::string("cannot read it: ") + std::strerror(errno));
        return {};
    }
    // The next line without its newline; nothing at the end of the file. A line longer than
    // any line of a shard is refused as soon as it passes that length, read no further.
    Outcome next(std::optional<std::string>& line) {
        line.reset();
        buffer_.clear();
        int c = 0;
        while ((c = getc_unlocked(file_)) != EOF && c != '\n') {
            if (buffer_.size() == kMaxShardLine) {
                ++line_;
                return failLine("longer than " + std::to_string(kMaxShardLine) +
                                " bytes, which no line of a shard is");
            }
            buffer_ += static_cast<char>(c);
        }
        if (c == EOF) {
            if (std::ferror(file_))
                return fail(std::string("cannot read it: ") + std::strerror(errno));
            if (buffer_.empty()) return {};
            ++line_;
            return failLine("truncated in the middle of a line");
        }
        ++line_;
        line.emplace(buffer_);
        return {};
    }
    Outcome fail(const std::string& reason) const {
        return Outcome::fail(printable(name_) + ": " + reason);
    }
    Outcome failLine(const std::string& reason) const {
        return Outcome::fail(printable(name_) + ":" + std::to_string(line_) + ": " + reason);
    }
    const std::string& name() const { return name_; }
    std::int64_t lineNumber() const { return line_; }

    // From the first lines.
    std::string head;  // the lines above the rows, as read, each with its line break
    std::string batch, world;
    std::int64_t index = 0, count = 0;
    Options options;  // the batch, with this shard
    // Each run's record once read: its text in pieces, each after its length (kMorePieces set
    // on all but the last), then its summary.
    SpillBuffer records{std::size_t{1} << 20};

  private:
    std::string name_;
    std::FILE* file_ = nullptr;
    std::string buffer_;
    std::int64_t line_ = 0;
};

constexpr std::string_view kVersionLine = "# pokosim ";
constexpr std::string_view kBatchLine = "# batch: ";
constexpr std::string_view kWorldLine = "# world: ";

constexpr std::int64_t kCells = poko::kAreaW * poko::kAreaH;
// The most days merge counts on: a run of a whole shard has days + 1 rows, and the sum of its
// totals, each at most kCells, stays a 64-bit number.
constexpr std::int64_t kMaxMergeDays = INT64_MAX / kCells - 1;

// A run's rows are kept in pieces of about this size; the length before each piece but the last
// has this bit set.
constexpr std::size_t kChunk = std::size_t{1} << 16;
constexpr std::uint64_t kMorePieces = std::uint64_t{1} << 63;

// Reads the lines that name the shard and its batch, and the column header.
Outcome readIdentity(ShardFile& f) {
    if (auto r = f.open(); !r) return r;
    std::optional<std::string> first, batch, world, columns;
    for (auto* line : {&first, &batch, &world, &columns}) {
        if (auto r = f.next(*line); !r) return r;
        if (!*line) return f.fail("truncated: it ends before its rows");
    }
    const std::size_t at = first->find(" shard ", kVersionLine.size());
    std::int64_t index = -1, count = 0;
    if (first->rfind(kVersionLine, 0) != 0 || at == std::string::npos) {
        return f.fail("not the output of pokosim --shard");
    }
    // The merge promises the bytes this version prints: another version's shards may differ.
    const std::string version = first->substr(kVersionLine.size(), at - kVersionLine.size());
    if (version != poko::kVersion) {
        return f.fail("written by pokosim " + quoted(version) + "; this pokosim " + poko::kVersion +
                      " merges the shards of its own version only");
    }
    const std::vector<std::string> shard = split(std::string_view(*first).substr(at + 7), '/');
    if (shard.size() != 2 || !parseRanged<std::int64_t>("N", shard[1], 1, kMaxBatchRuns, count) ||
        !parseRanged<std::int64_t>("I", shard[0], 0, count - 1, index)) {
        return f.fail("not the output of pokosim --shard");
    }
    if (batch->rfind(kBatchLine, 0) != 0 || world->rfind(kWorldLine, 0) != 0) {
        return f.fail("not the output of pokosim --shard");
    }
    f.options = Options();
    f.head = *first + "\n" + *batch + "\n" + *world + "\n" + *columns + "\n";
    f.batch = *batch;
    f.world = *world;
    f.index = index;
    f.count = count;
    const std::vector<std::string> args =
        split(std::string_view(*batch).substr(kBatchLine.size()), ' ');
    if (auto r = parseArgs(args, f.options); !r)
        return f.fail("its batch line is damaged: " + r.message());
    if (f.options.days > kMaxMergeDays) {
        return f.fail("its batch line is damaged: --days: " + std::to_string(f.options.days) +
                      " is out of range 0.." + std::to_string(kMaxMergeDays));
    }
    f.options.shard = {index, count};
    // Nothing but what pokosim writes there: no file to read, each number as it prints one.
    if (*batch + "\n" != shardBatchLine(f.options))
        return f.fail("its batch line is damaged: not as pokosim writes it");
    const std::string header = batchHeader(f.options);
    const std::string expected = header.substr(header.rfind('\n', header.size() - 2) + 1);
    if (*columns + "\n" != expected) return f.fail("its column header is damaged");
    return {};
}

// Rows in a shard for one run: all its days, or its summary.
std::int64_t rowsPerRun(const Options& o) {
    return o.summary ? 1 : o.days + 1;
}

std::size_t fieldsPerRow(const Options& o) {
    return 1 + o.sweeps.size() + (o.summary ? 12 : 8);
}

// A decimal whole number as pokosim writes one: digits after an optional minus sign, no
// leading zero, within lo..hi. Empty when it is one, else the reason.
std::string decimal(std::string_view column, const std::string& text, std::int64_t lo,
                    std::int64_t hi, std::int64_t& value) {
    const std::string name(column);
    const std::string_view digits = std::string_view(text).substr(text.rfind('-', 0) == 0);
    const bool wellFormed = !digits.empty() &&
                            digits.find_first_not_of("0123456789") == std::string_view::npos &&
                            (digits == "0" || digits.front() != '0') && text != "-0";
    if (!wellFormed) return name + ": " + quoted(text) + " is not a decimal whole number";
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < lo || value > hi) {
        return name + ": " + printable(text) + " is outside " + std::to_string(lo) + ".." +
               std::to_string(hi);
    }
    return {};
}

// The fields of one day after the run and the swept values, checked against what a census can
// give; `day` is the previous row's day on entry (or absent on a run's first row).
std::string checkDay(const std::vector<std::string>& fields, std::size_t lead,
                     std::optional<std::int64_t>& day, std::array<int, 4>& counts, bool& struck) {
    std::int64_t v[8] = {};
    static constexpr std::string_view kNames[8] = {"day",    "total", "blue",   "red",
                                                   "yellow", "food",  "growth", "meteor"};
    static constexpr std::int64_t kLo[8] = {0, 0, 0, 0, 0, -1000, 0, 0};
    static constexpr std::int64_t kHi[8] = {poko::kLastDay, kCells,       kCells, kCells,
                                            kCells,         135 * kCells, 8,      1};
    for (std::size_t i = 0; i < 8; ++i) {
        if (auto fault = decimal(kNames[i], fields[lead + i], kLo[i], kHi[i], v[i]); !fault.empty())
            return fault;
    }
    if (day && v[0] != (*day + 1) % (poko::kLastDay + 1)) {
        return "day " + std::to_string(v[0]) + " where day " +
               std::to_string((*day + 1) % (poko::kLastDay + 1)) + " belongs";
    }
    if (v[1] != v[2] + v[3] + v[4]) {
        return "total " + std::to_string(v[1]) + " is not blue + red + yellow (" +
               std::to_string(v[2] + v[3] + v[4]) + ")";
    }
    day = v[0];
    for (std::size_t i = 0; i < 4; ++i) counts[i] = static_cast<int>(v[1 + i]);
    struck = v[7] == 1;
    return {};
}

// The summary a shard's summary row holds, each value checked, and the row checked against
// the one these values make.
Outcome runFromSummary(ShardFile& f, const std::vector<std::string>& fields,
                       const std::string& line, std::int64_t run, RunSummary& out) {
    const Options& o = f.options;
    const std::size_t at = 2 + o.sweeps.size();  // total
    auto check = [&](std::string_view column, std::size_t i, std::int64_t lo, std::int64_t hi,
                     std::int64_t& value) { return decimal(column, fields[i], lo, hi, value); };
    std::int64_t v = 0;
    static constexpr std::string_view kCounts[4] = {"total", "blue", "red", "yellow"};
    static constexpr std::string_view kDied[4] = {"", "blue_died", "red_died", "yellow_died"};
    for (std::size_t i = 0; i < 4; ++i) {
        if (auto fault = check(kCounts[i], at + i, 0, kCells, v); !fault.empty())
            return f.failLine(fault);
        out.final[i] = static_cast<int>(v);
    }
    for (std::size_t kind = 1; kind <= 3; ++kind) {
        out.diedOut[kind] = -1;
        if (fields[at + 3 + kind].empty()) continue;
        if (auto fault = check(kDied[kind], at + 3 + kind, 0, o.days, out.diedOut[kind]);
            !fault.empty()) {
            return f.failLine(fault);
        }
    }
    std::int64_t minTotal = 0;
    const std::int64_t rows = o.days + 1;
    std::string fault = check("strikes", at + 7, 0, o.days, out.strikes);
    if (fault.empty()) fault = check("min_total", at + 9, 0, kCells, minTotal);
    if (fault.empty()) {
        fault = check("total_sum", at + 10, 0, kCells * rows, out.totalSum);
    }
    if (!fault.empty()) return f.failLine(fault);
    out.minTotal = static_cast<int>(minTotal);
    out.meanTotal = static_cast<double>(out.totalSum) / static_cast<double>(rows);
    const std::string row =
        summaryRow(run, sweptValues(o, run), runOptions(o, run).seed.value_or(0), out);
    if (row != line.substr(0, line.rfind(',')) + "\n") {
        return f.failLine("the row does not agree with itself");
    }
    return {};
}

// Reads and checks a shard's rows, each run's in turn, and its end line with the digest of
// every line above it, keeping each run's record: with text the daily rows the batch prints for
// it (without the run column where the batch has none), and its summary where summaries are
// wanted.
Outcome readRows(ShardFile& f, bool summaries, bool text, bool runColumn) {
    const Options& o = f.options;
    const std::size_t lead = 1 + o.sweeps.size();
    std::optional<std::string> line;
    ShardDigest shardDigest(f.head);
    std::string rows;
    // The rows gathered so far as a piece of the run's record.
    auto keepRows = [&](bool more) {
        const std::uint64_t length = rows.size() | (more ? kMorePieces : 0);
        const bool kept =
            f.records.append({reinterpret_cast<const char*>(&length), sizeof length}) &&
            f.records.append(rows);
        rows.clear();
        return kept;
    };
    auto cannotHold = [&] {
        return Outcome::fail("cannot hold rows in a temporary file in '" +
                             printable(temporaryFolder()) +
                             "': " + std::strerror(f.records.error()));
    };
    for (std::int64_t k = 0; k < shardRuns(o); ++k) {
        const std::int64_t run = f.index + k * f.count;
        const std::vector<int> swept = sweptValues(o, run);
        RowsDigest rowsDigest;
        SummaryRecorder recorder;
        RunSummary summary;
        std::optional<std::int64_t> day;
        rows.clear();
        for (std::int64_t row = 0; row < rowsPerRun(o); ++row) {
            if (auto r = f.next(line); !r) return r;
            if (!line || line->rfind("# ", 0) == 0) {
                return f.fail("truncated: run " + std::to_string(run) + " is not complete");
            }
            rowsDigest.add(*line);
            rowsDigest.add("\n");
            const std::vector<std::string> fields = split(*line, ',');
            if (fields.size() != fieldsPerRow(o)) return f.failLine("not a row of the batch");
            if (fields[0] != std::to_string(run)) {
                return f.failLine("run " + printable(fields[0]) + " where run " +
                                  std::to_string(run) + " belongs");
            }
            for (std::size_t i = 0; i < swept.size(); ++i) {
                if (fields[1 + i] != std::to_string(swept[i])) {
                    return f.failLine(o.sweeps[i].name + ": " + quoted(fields[1 + i]) + " where " +
                                      std::to_string(swept[i]) + " belongs");
                }
            }
            if (o.summary) {
                if (auto r = runFromSummary(f, fields, *line, run, summary); !r) return r;
                continue;
            }
            std::array<int, 4> counts{};
            bool struck = false;
            if (auto fault = checkDay(fields, lead, day, counts, struck); !fault.empty())
                return f.failLine(fault);
            if (summaries) recorder.day(counts, row, struck);
            if (text) {
                const std::size_t cut = runColumn ? 0 : line->find(',') + 1;
                rows.append(*line, cut);
                rows += '\n';
                if (rows.size() >= kChunk && !keepRows(true)) return cannotHold();
            }
        }
        if (summaries && !o.summary) summary = recorder.result();
        shardDigest.addRun(rowsDigest.value());
        const bool kept = (!text || keepRows(false)) &&
                          (!summaries || f.records.append({reinterpret_cast<const char*>(&summary),
                                                           sizeof summary}));
        if (!kept) return cannotHold();
    }
    if (auto r = f.next(line); !r) return r;
    if (!line) return f.fail("truncated: it has no end line");
    const std::string end = shardEnd(o, shardDigest.value());
    if (*line + "\n" != end) {
        const std::string runs = end.substr(0, end.find(", xxh3 "));
        if (line->rfind(runs + ", xxh3 ", 0) == 0) {
            return f.failLine(
                "it does not match its digest: the file was changed after pokosim wrote it");
        }
        return f.failLine("expected the end line of the shard");
    }
    if (auto r = f.next(line); !r) return r;
    if (line) return f.failLine("more after the end line");
    return {};
}

}  // namespace

Outcome parseMergeArgs(const std::vector<std::string>& args, MergeOptions& out) {
    bool options = true;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (options && arg == "--") {
            options = false;
        } else if (options && arg == "--summary") {
            out.summary = true;
        } else if (options && (arg == "--combos" || arg.rfind("--combos=", 0) == 0)) {
            if (arg == "--combos" && ++i == args.size())
                return Outcome::fail("merge: --combos: missing value");
            const std::string name = arg == "--combos" ? args[i] : arg.substr(9);
            if (name.empty()) return Outcome::fail("merge: --combos: empty file name");
            out.combosFile = name;
        } else if (options && arg == "--help") {
            out.help = true;
            return {};
        } else if (options && arg.rfind("-", 0) == 0 && arg != "-") {
            return Outcome::fail("merge: " + printable(arg) + ": unknown option");
        } else {
            out.files.push_back(arg);
        }
    }
    if (out.files.empty()) return Outcome::fail("merge: no shard files given");
    return {};
}

MergeResult mergeShards(const MergeOptions& options, std::FILE* out, std::FILE* combos) {
    auto refuse = [](const Outcome& r) {
        return MergeResult{MergeResult::Status::Refused, "merge: " + r.message()};
    };
    std::vector<std::unique_ptr<ShardFile>> files;
    for (const std::string& name : options.files) {
        files.push_back(std::make_unique<ShardFile>(name));
        if (auto r = readIdentity(*files.back()); !r) return refuse(r);
    }
    const ShardFile& first = *files.front();
    std::map<std::int64_t, ShardFile*> byIndex;
    for (const auto& f : files) {
        if (f->batch != first.batch || f->world != first.world || f->count != first.count) {
            return refuse(Outcome::fail(quoted(first.name()) + " and " + quoted(f->name()) +
                                        " are shards of different batches"));
        }
        auto [at, added] = byIndex.emplace(f->index, f.get());
        if (!added) {
            return refuse(Outcome::fail(
                "shard " + std::to_string(f->index) + "/" + std::to_string(f->count) +
                " is given twice: " + quoted(at->second->name()) + " and " + quoted(f->name())));
        }
    }
    std::string missing;
    int missed = 0;
    for (std::int64_t i = 0; i < first.count && missed < 10; ++i) {
        if (byIndex.count(i) == 0) {
            missing +=
                (missed++ ? ", " : "") + std::to_string(i) + "/" + std::to_string(first.count);
        }
    }
    if (missed > 0) {
        return refuse(Outcome::fail((missed > 1 ? "shards " : "shard ") + missing +
                                    (missed > 1 ? " are missing" : " is missing")));
    }

    Options batch = first.options;
    batch.shard.reset();
    const bool printSummaries = batch.summary || options.summary;
    const bool summaries = printSummaries || combos;
    batch.summary = printSummaries;
    const bool runColumn = hasRunColumn(batch);
    for (const auto& f : files) {
        if (auto r = readRows(*f, summaries, !printSummaries, runColumn); !r) return refuse(r);
    }

    // Everything checked: the batch's own output, run by run.
    CombinationStats stats;
    const std::int64_t replicas = replicates(batch);
    bool ok = std::fputs(batchHeader(batch).c_str(), out) >= 0;
    bool combosOk = !combos || std::fputs(combinationHeader(batch).c_str(), combos) >= 0;
    for (std::int64_t run = 0; ok && run < batchRuns(batch); ++run) {
        ShardFile& f = *byIndex.at(run % first.count);
        RunSummary summary;
        for (std::uint64_t length = kMorePieces; ok && !printSummaries && (length & kMorePieces);) {
            ok = f.records.readNext(reinterpret_cast<char*>(&length), sizeof length) &&
                 f.records.copyNext(length & ~kMorePieces, out);
        }
        if (ok && summaries)
            ok = f.records.readNext(reinterpret_cast<char*>(&summary), sizeof summary);
        if (!ok && !f.records.outputFailed()) {
            return {MergeResult::Status::WriteFailed,
                    "cannot read back the rows held in a temporary file in '" +
                        printable(temporaryFolder()) + "': " + std::strerror(f.records.error())};
        }
        if (!ok) continue;
        if (printSummaries) {
            const std::string row = summaryRow(run, sweptValues(batch, run),
                                               runOptions(batch, run).seed.value_or(0), summary);
            ok = std::fputs(row.c_str(), out) >= 0;
        }
        if (combos && combosOk) {
            stats.add(summary);
            if (stats.runs() == replicas) {
                combosOk = std::fputs(stats.row(sweptValues(batch, run)).c_str(), combos) >= 0;
                stats.clear();
            }
        }
    }
    if (!ok || std::fflush(out) != 0 || std::ferror(out)) {
        return {MergeResult::Status::WriteFailed,
                std::string("cannot write to standard output: ") + std::strerror(errno)};
    }
    if (combos && (!combosOk || std::fflush(combos) != 0 || std::ferror(combos))) {
        return {MergeResult::Status::CombosFailed, std::strerror(errno), errno};
    }
    return {};
}

std::string mergeUsage() {
    return "usage: pokosim merge [--summary] [--combos FILE] [--] FILE...\n"
           "Puts the outputs of pokosim --shard I/N back together: the files, in any order,\n"
           "must be every shard of one batch, each whole and each once. Prints exactly what\n"
           "the batch prints unsharded; with --summary, the summary rows and statistics\n"
           "computed from shards of daily rows; with --combos FILE, the statistics of each\n"
           "combination in FILE (see pokosim --help). Every value and the digest closing each\n"
           "shard are checked before anything is printed: a shard changed after pokosim\n"
           "wrote it is refused. Each file is read once, so pipes serve; -- ends the\n"
           "options, for files whose names start with '-'.\n";
}

}  // namespace pokosim
