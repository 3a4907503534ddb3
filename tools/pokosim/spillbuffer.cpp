// A run that waits for its turn must not hold its whole output in memory: a long run's rows
// go to a temporary file once they pass the limit.
#include "tools/pokosim/spillbuffer.h"

namespace pokosim {

SpillBuffer::~SpillBuffer() {
    if (file_) std::fclose(file_);
}

bool SpillBuffer::append(std::string_view bytes) {
    size_ += bytes.size();
    if (!file_ && memory_.size() + bytes.size() <= limit_) {
        memory_.append(bytes);
        return true;
    }
    if (!file_) {
        file_ = std::tmpfile();
        if (!file_) return false;
        if (std::fwrite(memory_.data(), 1, memory_.size(), file_) != memory_.size()) return false;
        memory_.clear();
    }
    return std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
}

bool SpillBuffer::copyTo(std::FILE* out) {
    if (file_) {
        if (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0) return false;
        char block[1 << 16];
        std::size_t got = 0;
        while ((got = std::fread(block, 1, sizeof block, file_)) > 0) {
            if (std::fwrite(block, 1, got, out) != got) return false;
        }
        if (std::ferror(file_)) return false;
        // Appending again after a copy must go on at the end.
        if (std::fseek(file_, 0, SEEK_END) != 0) return false;
    }
    return std::fwrite(memory_.data(), 1, memory_.size(), out) == memory_.size();
}

void SpillBuffer::clear() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    memory_.clear();
    size_ = 0;
}

}  // namespace pokosim
