// Bytes held back until their turn: in memory up to a limit, beyond it in a temporary file.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace pokosim {

class SpillBuffer {
  public:
    explicit SpillBuffer(std::size_t memoryLimit) : limit_(memoryLimit) {}
    ~SpillBuffer();
    SpillBuffer(const SpillBuffer&) = delete;
    SpillBuffer& operator=(const SpillBuffer&) = delete;

    // False when the temporary file cannot be created or written.
    bool append(std::string_view bytes);
    // Writes everything held, in order; false when reading or writing fails.
    bool copyTo(std::FILE* out);
    // Reads what is held from its start on, piece by piece, once nothing more is appended:
    // exactly n bytes into `into`, or to `out`. False when they cannot be read or written.
    bool readNext(char* into, std::size_t n);
    bool copyNext(std::size_t n, std::FILE* out);
    // Forgets everything held; the memory stays reserved for the next use.
    void clear();

    std::size_t size() const { return size_; }
    bool spilled() const { return file_ != nullptr; }
    // After a failure: errno of the call that failed, and whether it was the write to `out` of
    // copyTo rather than the temporary file.
    int error() const { return error_; }
    bool outputFailed() const { return outputFailed_; }

  private:
    bool failed(bool output);

    std::size_t limit_;
    std::string memory_;
    std::FILE* file_ = nullptr;
    std::size_t size_ = 0;
    bool reading_ = false;
    std::size_t read_ = 0;  // bytes of memory_ read so far
    int error_ = 0;
    bool outputFailed_ = false;
};

// The folder of temporary files: TMPDIR when set, else /tmp.
std::string temporaryFolder();

}  // namespace pokosim
