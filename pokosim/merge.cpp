// Merging reads every shard twice: once to check the batch is whole before a byte is written,
// then run by run, round the shards, in the batch's order.
#include "pokosim/merge.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

#include "pokosim/batch.h"
#include "pokosim/options.h"
#include "pokosim/summary.h"

namespace pokosim {
namespace {

using poko::Outcome;

std::string quoted(const std::string& text) {
    return "'" + printable(text) + "'";
}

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

// One shard file read line by line; a last line without its newline was cut off.
class ShardFile {
  public:
    explicit ShardFile(std::string name) : name_(std::move(name)) {}
    ~ShardFile() {
        if (file_) std::fclose(file_);
        std::free(buffer_);
    }
    ShardFile(const ShardFile&) = delete;
    ShardFile& operator=(const ShardFile&) = delete;

    Outcome open() {
        if (file_) std::fclose(file_);
        file_ = std::fopen(name_.c_str(), "r");
        line_ = 0;
        if (!file_) return fail(std::string("cannot read it: ") + std::strerror(errno));
        return {};
    }
    // The next line without its newline; nothing at the end of the file.
    Outcome next(std::optional<std::string>& line) {
        line.reset();
        const ssize_t got = getline(&buffer_, &capacity_, file_);
        if (got < 0) {
            if (std::ferror(file_))
                return fail(std::string("cannot read it: ") + std::strerror(errno));
            return {};
        }
        ++line_;
        if (buffer_[got - 1] != '\n') return failLine("truncated in the middle of a line");
        line.emplace(buffer_, static_cast<std::size_t>(got - 1));
        return {};
    }
    Outcome fail(const std::string& reason) const {
        return Outcome::fail(printable(name_) + ": " + reason);
    }
    Outcome failLine(const std::string& reason) const {
        return Outcome::fail(printable(name_) + ":" + std::to_string(line_) + ": " + reason);
    }
    const std::string& name() const { return name_; }

    // From the first lines.
    std::string version;  // "# pokosim VERSION"
    std::string batch, world;
    std::int64_t index = 0, count = 0;
    Options options;  // the batch, with this shard

  private:
    std::string name_;
    std::FILE* file_ = nullptr;
    char* buffer_ = nullptr;
    std::size_t capacity_ = 0;
    std::int64_t line_ = 0;
};

constexpr std::string_view kBatchLine = "# batch: ";
constexpr std::string_view kWorldLine = "# world: ";

// Reads the lines that name the shard and its batch, and the column header.
Outcome readIdentity(ShardFile& f) {
    if (auto r = f.open(); !r) return r;
    std::optional<std::string> first, batch, world, columns;
    for (auto* line : {&first, &batch, &world, &columns}) {
        if (auto r = f.next(*line); !r) return r;
        if (!*line) return f.fail("truncated: it ends before its rows");
    }
    const std::size_t at = first->find(" shard ");
    std::int64_t index = -1, count = 0;
    if (first->rfind("# pokosim ", 0) != 0 || at == std::string::npos) {
        return f.fail("not the output of pokosim --shard");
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
    f.version = first->substr(0, at);
    f.batch = *batch;
    f.world = *world;
    f.index = index;
    f.count = count;
    const std::vector<std::string> args =
        split(std::string_view(*batch).substr(kBatchLine.size()), ' ');
    if (auto r = parseArgs(args, f.options); !r)
        return f.fail("its batch line is damaged: " + r.message());
    f.options.shard = {index, count};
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

// Checks a whole shard: its runs in order, each complete, and its end line.
Outcome checkRows(ShardFile& f) {
    const Options& o = f.options;
    std::optional<std::string> line;
    for (std::int64_t k = 0; k < shardRuns(o); ++k) {
        const std::int64_t run = f.index + k * f.count;
        for (std::int64_t row = 0; row < rowsPerRun(o); ++row) {
            if (auto r = f.next(line); !r) return r;
            if (!line || line->rfind("# ", 0) == 0) {
                return f.fail("truncated: run " + std::to_string(run) + " is not complete");
            }
            const std::vector<std::string> fields = split(*line, ',');
            if (fields.size() != fieldsPerRow(o)) return f.failLine("not a row of the batch");
            if (fields[0] != std::to_string(run)) {
                return f.failLine("run " + fields[0] + " where run " + std::to_string(run) +
                                  " belongs");
            }
        }
    }
    if (auto r = f.next(line); !r) return r;
    if (!line) return f.fail("truncated: it has no end line");
    if (*line + "\n" != shardEnd(o)) return f.failLine("expected the end line of the shard");
    if (auto r = f.next(line); !r) return r;
    if (line) return f.failLine("more after the end line");
    return {};
}

// The summary a shard's summary row holds, checked against its printed fields.
Outcome runFromSummary(ShardFile& f, const std::string& line, std::int64_t run, RunSummary& out) {
    const Options& o = f.options;
    const std::vector<std::string> fields = split(line, ',');
    const std::size_t at = 2 + o.sweeps.size();  // total
    auto number = [&](std::size_t i, std::int64_t& value) {
        return static_cast<bool>(
            parseRanged<std::int64_t>("field", fields[i], INT64_MIN, INT64_MAX, value));
    };
    std::int64_t v = 0;
    for (int i = 0; i < 4; ++i) {
        if (!number(at + static_cast<std::size_t>(i), v))
            return f.failLine("not a row of the batch");
        out.final[static_cast<std::size_t>(i)] = static_cast<int>(v);
    }
    for (int kind = 1; kind <= 3; ++kind) {
        const std::string& died = fields[at + 3 + static_cast<std::size_t>(kind)];
        out.diedOut[static_cast<std::size_t>(kind)] = -1;
        if (!died.empty() && !number(at + 3 + static_cast<std::size_t>(kind),
                                     out.diedOut[static_cast<std::size_t>(kind)])) {
            return f.failLine("not a row of the batch");
        }
    }
    if (!number(at + 7, out.strikes) || !number(at + 9, v) || !number(at + 10, out.totalSum)) {
        return f.failLine("not a row of the batch");
    }
    out.minTotal = static_cast<int>(v);
    out.meanTotal = static_cast<double>(out.totalSum) / static_cast<double>(o.days + 1);
    const std::string row =
        summaryRow(run, sweptValues(o, run), runOptions(o, run).seed.value_or(0), out);
    if (row != line.substr(0, line.rfind(',')) + "\n") {
        return f.failLine("the row does not agree with itself");
    }
    return {};
}

}  // namespace

Outcome parseMergeArgs(const std::vector<std::string>& args, MergeOptions& out) {
    for (const std::string& arg : args) {
        if (arg == "--summary") {
            out.summary = true;
        } else if (arg == "--help") {
            out.help = true;
            return {};
        } else if (arg.rfind("-", 0) == 0 && arg != "-") {
            return Outcome::fail("merge: " + printable(arg) + ": unknown option");
        } else {
            out.files.push_back(arg);
        }
    }
    if (out.files.empty()) return Outcome::fail("merge: no shard files given");
    return {};
}

MergeResult mergeShards(const MergeOptions& options, std::FILE* out) {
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
        if (f->version != first.version || f->batch != first.batch || f->world != first.world ||
            f->count != first.count) {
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
    for (const auto& f : files) {
        if (auto r = checkRows(*f); !r) return refuse(r);
    }

    // Everything checked: the batch's own output, run by run.
    Options batch = first.options;
    batch.shard.reset();
    const bool fromDays = !batch.summary;
    const bool summaries = batch.summary || options.summary;
    batch.summary = summaries;
    std::string text = batchHeader(batch);
    std::string block;
    CombinationStats stats;
    const std::int64_t replicas = replicates(batch);
    const bool runColumn = hasRunColumn(batch);
    bool ok = std::fputs(text.c_str(), out) >= 0;
    for (const auto& f : files) {
        if (auto r = readIdentity(*f); !r) return refuse(r);
    }
    std::optional<std::string> line;
    const std::size_t lead = 1 + batch.sweeps.size();
    for (std::int64_t run = 0; ok && run < batchRuns(batch); ++run) {
        ShardFile& f = *byIndex.at(run % first.count);
        RunSummary summary;
        if (fromDays) {
            SummaryRecorder recorder;
            for (std::int64_t step = 0; step <= batch.days; ++step) {
                if (auto r = f.next(line); !r || !line)
                    return refuse(r ? f.fail("changed while merging") : r);
                if (!summaries) {
                    const std::size_t cut = runColumn ? 0 : line->find(',') + 1;
                    text = line->substr(cut) + "\n";
                    ok = std::fputs(text.c_str(), out) >= 0;
                    continue;
                }
                const std::vector<std::string> fields = split(*line, ',');
                std::array<int, 4> counts{};
                for (std::size_t i = 0; i < 4; ++i) {
                    counts[i] = std::atoi(fields[lead + 1 + i].c_str());
                }
                recorder.day(counts, step, fields[lead + 7] == "1");
            }
            if (!summaries) continue;
            summary = recorder.result();
        } else {
            if (auto r = f.next(line); !r || !line)
                return refuse(r ? f.fail("changed while merging") : r);
            if (auto r = runFromSummary(f, *line, run, summary); !r) return refuse(r);
        }
        text = summaryRow(run, sweptValues(batch, run), runOptions(batch, run).seed.value_or(0),
                          summary);
        ok = std::fputs(text.c_str(), out) >= 0;
        if (replicas > 1) {
            stats.add(summary);
            if (stats.runs() == replicas) {
                block += stats.row(sweptValues(batch, run));
                stats.clear();
            }
        }
    }
    if (ok && summaries && replicas > 1) {
        ok = std::fputs("\n", out) >= 0 && std::fputs(combinationHeader(batch).c_str(), out) >= 0 &&
             std::fputs(block.c_str(), out) >= 0;
    }
    if (!ok || std::fflush(out) != 0 || std::ferror(out)) {
        return {MergeResult::Status::WriteFailed,
                std::string("cannot write to standard output: ") + std::strerror(errno)};
    }
    return {};
}

std::string mergeUsage() {
    return "usage: pokosim merge [--summary] FILE...\n"
           "Puts the outputs of pokosim --shard I/N back together: the files, in any order,\n"
           "must be every shard of one batch, each whole and each once. Prints exactly what\n"
           "the batch prints unsharded; with --summary, the summary rows and statistics\n"
           "computed from shards of daily rows.\n";
}

}  // namespace pokosim
