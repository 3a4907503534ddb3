// A run that waits for its turn must not hold its whole output in memory: a long run's rows
// go to a temporary file once they pass the limit.
#include "runs/spillbuffer.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace pokosim {
namespace {

// A file nobody else can open: removed as soon as it is made, gone when it is closed.
std::FILE* anonymousFile() {
    std::string name = temporaryFolder() + "/pokosim-XXXXXX";
    // mkstemp writes the name it chose over the X's, so it needs a writable, zero-terminated copy.
    std::vector<char> path(name.begin(), name.end());
    path.push_back('\0');
    const int fd = mkstemp(path.data());
    if (fd < 0) return nullptr;
    // The open descriptor keeps the nameless file usable until it is closed.
    unlink(path.data());
    std::FILE* file = fdopen(fd, "w+");
    if (!file) {
        // close may change errno, and failed() reads it to record why the file could not be made.
        const int error = errno;
        close(fd);
        errno = error;
    }
    return file;
}

}  // namespace

std::string temporaryFolder() {
    const char* dir = std::getenv("TMPDIR");
    return dir && *dir ? dir : "/tmp";
}

SpillBuffer::~SpillBuffer() {
    if (file_) std::fclose(file_);
}

// Call it right after the failing step, before errno can change. output tells a failure of the
// caller's stream from one of the buffer's own storage; the result is always false, so callers can
// return it directly.
bool SpillBuffer::failed(bool output) {
    error_ = errno;
    outputFailed_ = output;
    return false;
}

bool SpillBuffer::append(std::string_view bytes) {
    size_ += bytes.size();
    // Reaching the limit exactly still fits: with a limit of 10 and 8 bytes held, 2 more stay in
    // memory while 3 move everything to the file. Once there is a file, all later bytes go to it.
    if (!file_ && memory_.size() + bytes.size() <= limit_) {
        memory_.append(bytes);
        return true;
    }
    if (!file_) {
        file_ = anonymousFile();
        if (!file_) return failed(false);
        if (std::fwrite(memory_.data(), 1, memory_.size(), file_) != memory_.size()) {
            return failed(false);
        }
        // copyTo writes the file and then memory_, so bytes left here would come out twice.
        memory_.clear();
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) return failed(false);
    return true;
}

bool SpillBuffer::copyTo(std::FILE* out) {
    if (file_) {
        if (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0) return failed(false);
        char block[1 << 16];
        std::size_t got = 0;
        while ((got = std::fread(block, 1, sizeof block, file_)) > 0) {
            if (std::fwrite(block, 1, got, out) != got) return failed(true);
        }
        if (std::ferror(file_)) return failed(false);
        // Appending again after a copy must go on at the end.
        if (std::fseek(file_, 0, SEEK_END) != 0) return failed(false);
    }
    if (std::fwrite(memory_.data(), 1, memory_.size(), out) != memory_.size()) return failed(true);
    return true;
}

bool SpillBuffer::readNext(char* into, std::size_t n) {
    // Only the first read rewinds; later ones go on from where the last stopped, until clear(). An
    // append or copyTo in between would move the file's position.
    if (!reading_) {
        reading_ = true;
        read_ = 0;
        if (file_ && (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0))
            return failed(false);
    }
    if (file_) {
        if (std::fread(into, 1, n, file_) != n) {
            // Running out of bytes sets no errno, so a short read is given one to report.
            if (!std::ferror(file_)) errno = EIO;
            return failed(false);
        }
        return true;
    }
    // Subtracting from the size cannot overflow, as read_ + n could; read_ never passes the size.
    if (n > memory_.size() - read_) {
        errno = EIO;
        return failed(false);
    }
    std::memcpy(into, memory_.data() + read_, n);
    read_ += n;
    return true;
}

bool SpillBuffer::copyNext(std::size_t n, std::FILE* out) {
    char block[1 << 16];
    while (n > 0) {
        // 150000 bytes go out as 65536, 65536 and 18928.
        const std::size_t piece = std::min(n, sizeof block);
        // readNext has already recorded its failure.
        if (!readNext(block, piece)) return false;
        if (std::fwrite(block, 1, piece, out) != piece) return failed(true);
        n -= piece;
    }
    return true;
}

void SpillBuffer::clear() {
    if (file_) {
        // Closing discards the spilled bytes, and the next append starts in memory again.
        std::fclose(file_);
        file_ = nullptr;
    }
    memory_.clear();
    size_ = 0;
    reading_ = false;
    read_ = 0;
}

}  // namespace pokosim
