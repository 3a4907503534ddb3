// The checks of one fuzz input for pokosim merge.
#include "fuzz/merge_entry.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "runs/merge.h"

namespace pokosim {
namespace {

// An unnamed file in memory holding `text`, and the name that opens it.
class MemoryFile {
  public:
    explicit MemoryFile(std::string_view text) : fd_(memfd_create("shard", MFD_CLOEXEC)) {
        std::size_t done = 0;
        // A write may take fewer bytes than asked, so the loop resumes at done; an empty text
        // leaves an empty file.
        while (fd_ >= 0 && done < text.size()) {
            const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
    }
    ~MemoryFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would close the same descriptor a second time.
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    bool ok() const { return fd_ >= 0; }
    // Opening this name starts reading at offset 0, although fd_ itself stands at the end after
    // the writes. It works only while this object keeps fd_ open.
    std::string name() const { return "/proc/self/fd/" + std::to_string(fd_); }

  private:
    int fd_;
};

}  // namespace

MergeFuzzOutcome fuzzMergeInput(std::string_view data) {
    MergeOptions options;
    if (data.starts_with("--summary\n")) {
        options.summary = true;
        data.remove_prefix(10);
    }
    // Held until the function returns, since mergeShards opens the files by names that depend on
    // their descriptors.
    std::vector<std::unique_ptr<MemoryFile>> files;
    // Empty input still makes one empty shard; whatever follows the eighth shard is ignored.
    for (std::size_t start = 0; files.size() < 8;) {
        const std::size_t end = data.find(kShardSeparator, start);
        // The separator's first line break ends the shard before it.
        const std::size_t length = end == std::string_view::npos ? end : end - start + 1;
        files.push_back(std::make_unique<MemoryFile>(data.substr(start, length)));
        if (!files.back()->ok()) return {};  // no memory files here: nothing to check
        options.files.push_back(files.back()->name());
        if (end == std::string_view::npos) break;
        start = end + kShardSeparator.size();
    }

    char* printed = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&printed, &size);
    if (!out) return {};
    const MergeResult result = mergeShards(options, out);
    // Closing flushes the stream and settles printed and size, so neither is read before this.
    std::fclose(out);
    const std::string text(printed, size);
    std::free(printed);

    switch (result.status) {
        case MergeResult::Status::Refused:
            if (!text.empty())
                return {"printed " + std::to_string(text.size()) + " bytes, then refused"};
            if (result.message.empty() || result.message.find_first_of("\r\n") != std::string::npos)
                return {"a refusal that is not one line: '" + result.message + "'"};
            return {};
        case MergeResult::Status::WriteFailed:
        case MergeResult::Status::CombosFailed:
            return {"writing to memory failed: " + result.message};
        case MergeResult::Status::Done:
            break;
    }
    // The empty test comes first because back() needs at least one character.
    if (text.empty() || text.back() != '\n') return {"a merge that does not end with a whole line"};
    return {"", true};
}

}  // namespace pokosim
