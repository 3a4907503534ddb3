// An output file that appears whole or not at all, and the check that no two of a run's files
// are one.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "fileio/wholefile.h"
#include "sim/outcome.h"

namespace pokosim {

// Written as a fileio::WholeFile: the target keeps what it had until the new file is whole and
// on the disk; links are followed as the shell's `>` follows them, permissions kept. A target
// that is not a regular file (a terminal, /dev/null, a pipe) is written directly.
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
    // What failed, in the words of the option: "--save: cannot get 'w.poko' onto the disk: ...".
    std::string failure(const fileio::WriteFailure& failed) const;

    std::string target_;
    std::string option_;
    fileio::WholeFile whole_;
    std::FILE* file_ = nullptr;
};

// A named file of the run (the place file, the dump, the plot) or standard output.
struct RunFile {
    std::string what;                 // "--place", "--dump", "--plot", "standard output"
    std::optional<std::string> name;  // absent for standard output
    bool inPlace = false;             // a world read and one written may be one file
};

// Refuses two of the files that are one: their links followed as the writer follows them,
// compared by device and inode where the file exists, else by absolute path with its links
// and `..` resolved. Character devices (a terminal, /dev/null) may be shared, and so may two
// files marked inPlace.
poko::Outcome checkDistinct(const std::vector<RunFile>& files);

}  // namespace pokosim
