// pokosim's files go through the one writer of whole files, so that a user's file is never half
// written by a run that fails or is interrupted, and is on the disk once pokosim says so.
#include "pokosim/outputfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

#include "pokosim/options.h"

namespace pokosim {
namespace {

namespace fs = std::filesystem;
using poko::Outcome;
using Step = fileio::WriteFailure::Step;

}  // namespace

// Without a successful commit() before it, destruction drops the new file; after one, file_ is
// already null and only whole_.discard() runs.
OutputFile::~OutputFile() {
    discard();
}

std::string OutputFile::failure(const fileio::WriteFailure& failed) const {
    const std::string reason = std::strerror(failed.error);
    switch (failed.step) {
        case Step::Create:
            return option_ + ": cannot create " + cli::quoted(target_) + ": " + reason;
        case Step::Permissions:
            return option_ + ": cannot give " + cli::quoted(target_) +
                   " the permissions of the file it replaces: " + reason;
        case Step::Sync:
            return option_ + ": cannot get " + cli::quoted(target_) + " onto the disk: " + reason;
        case Step::Link:
            return option_ + ": cannot put " + cli::quoted(target_) + " in place: " + reason;
        case Step::SyncFolder:
            return option_ + ": cannot get the name of " + cli::quoted(target_) +
                   " onto the disk: " + reason;
        // A failed write leaves the switch to share its wording with writeError(), which callers
        // can also use for their own failed writes.
        case Step::Write:
            break;
    }
    return writeError(failed.error);
}

Outcome OutputFile::open(const std::string& target, const std::string& option) {
    target_ = target;
    option_ = option;
    if (auto failed = whole_.open(target)) return Outcome::fail(failure(*failed));
    // The stream has a descriptor of its own, so that the file stays open for commit().
    const int fd = ::dup(whole_.fd());
    // fclose() will close only this duplicate, leaving the descriptor in whole_ for its own
    // commit.
    file_ = fd >= 0 ? fdopen(fd, "w") : nullptr;
    if (!file_) {
        // errno is saved first, since close() and discard() may overwrite it.
        const int error = errno;
        // A failed fdopen() does not take over the descriptor, so it has to be closed here.
        if (fd >= 0) ::close(fd);
        whole_.discard();
        return Outcome::fail(failure({Step::Create, error}));
    }
    return {};
}

std::string OutputFile::writeError(int error) const {
    return option_ + ": cannot write " + cli::quoted(target_) + ": " + std::strerror(error);
}

Outcome OutputFile::commit() {
    // With no stream open, as after an earlier commit() or a discard(), there is nothing to do and
    // the result is success.
    if (!file_) return {};
    const bool flushed = std::fflush(file_) == 0 && !std::ferror(file_);
    int error = errno;
    const bool closed = std::fclose(file_) == 0;
    // The close supplies the reason only if the flush went well, so that the first failure is the
    // one reported.
    if (flushed && !closed) error = errno;
    // fclose() ends the stream even when it fails; a pointer kept here would make discard() close
    // it twice.
    file_ = nullptr;
    if (!flushed || !closed) {
        discard();
        return Outcome::fail(writeError(error));
    }
    // The stream is closed by now, so its buffered bytes have reached the file before it is put in
    // place.
    if (auto failed = whole_.commit()) return Outcome::fail(failure(*failed));
    return {};
}

void OutputFile::discard() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    whole_.discard();
}

// Compares each file with those before it and stops at the first clash: "--dump" and then "--plot"
// both naming a new file x gives "--plot: 'x' is the same file as --dump 'x'".
Outcome checkDistinct(const std::vector<RunFile>& files) {
    struct Seen {
        const RunFile* file;
        bool exists;
        dev_t dev;
        ino_t ino;
        std::string path;
    };
    std::vector<Seen> seen;
    for (const RunFile& f : files) {
        struct stat st {};
        const bool exists =
            f.name ? ::stat(f.name->c_str(), &st) == 0 : ::fstat(STDOUT_FILENO, &st) == 0;
        // Skipped devices are not added to `seen` either, so no later file can clash with them.
        if (exists && S_ISCHR(st.st_mode)) continue;
        std::string path;
        if (!exists && f.name) {
            // The file that writing the name makes: a dangling link stands for the name it
            // leads to, as it does for the writer.
            std::string real;
            int error = 0;
            if (!fileio::followLinks(*f.name, real, error)) real = *f.name;
            std::error_code ignored;
            // An error here leaves the path empty, and the comparison below never matches empty
            // paths.
            path = fs::weakly_canonical(fs::absolute(real, ignored), ignored).string();
        }
        for (const Seen& other : seen) {
            // An existing file and a missing one never match; inodes are compared along with the
            // device because they are unique only within one.
            const bool same = exists && other.exists
                                  ? st.st_dev == other.dev && st.st_ino == other.ino
                                  : !exists && !other.exists && !path.empty() && path == other.path;
            // Both files must be marked inPlace to share; one mark is not enough.
            if (!same || (f.inPlace && other.file->inPlace)) continue;
            const RunFile& a = *other.file;
            const std::string subject = f.name ? f.what + ": " + cli::quoted(*f.name) : f.what;
            return Outcome::fail(subject + " is the same file as " + a.what +
                                 (a.name ? " " + cli::quoted(*a.name) : ""));
        }
        seen.push_back({&f, exists, st.st_dev, st.st_ino, path});
    }
    return {};
}

}  // namespace pokosim
