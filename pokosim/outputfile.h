// An output file that appears whole or not at all, and the check that no two of a run's files
// are one.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "sim/outcome.h"

namespace pokosim {

// Written to a temporary file beside the target and renamed over it once complete, so that an
// old file stays as it was until the new one is whole. A target that is not a regular file (a
// terminal, /dev/null, a pipe) is written directly.
class OutputFile {
  public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // `option` names the file in messages ("--dump").
    poko::Outcome open(const std::string& target, const std::string& option);
    std::FILE* file() const { return file_; }
    // Closes the file and moves it into place.
    poko::Outcome commit();
    // Removes the temporary file; the target keeps what it had.
    void discard();
    // "--dump: cannot write 'NAME': REASON", for errno `error`.
    std::string writeError(int error) const;

  private:
    std::string target_;
    std::string option_;
    std::string real_;  // the target with its symbolic links followed: what is replaced
    std::FILE* file_ = nullptr;
    char* temporary_ = nullptr;  // held for the signal handler; null when written directly
};

// A named file of the run (the place file, the dump, the plot) or standard output.
struct RunFile {
    std::string what;                 // "--place", "--dump", "--plot", "standard output"
    std::optional<std::string> name;  // absent for standard output
};

// Refuses two of the files that are one: compared by device and inode where the file exists,
// else by absolute path. Character devices (a terminal, /dev/null) may be shared.
poko::Outcome checkDistinct(const std::vector<RunFile>& files);

}  // namespace pokosim
