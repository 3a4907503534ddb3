// Writing beside the target and renaming is what keeps a user's file from being half written
// by a run that fails or is interrupted.
#include "pokosim/outputfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

#include "pokosim/options.h"
#include "pokosim/stopsignals.h"

namespace pokosim {
namespace {

namespace fs = std::filesystem;
using poko::Outcome;

std::string quotedName(const std::string& name) {
    return "'" + printable(name) + "'";
}

mode_t creationMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

OutputFile::~OutputFile() {
    discard();
}

Outcome OutputFile::open(const std::string& target, const std::string& option) {
    target_ = target;
    option_ = option;
    real_ = target;
    auto refuse = [&](int error) {
        return Outcome::fail(option + ": cannot create " + quotedName(target) + ": " +
                             std::strerror(error));
    };
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) return refuse(EISDIR);
        file_ = std::fopen(target.c_str(), "w");
        return file_ ? Outcome() : refuse(errno);
    }
    // Renaming over a file its owner made read-only would get round the permission.
    if (exists && ::access(target.c_str(), W_OK) != 0) return refuse(errno);
    if (exists) {
        // Replace the file a symbolic link points to, not the link.
        if (char* resolved = realpath(target.c_str(), nullptr)) {
            real_ = resolved;
            std::free(resolved);
        }
    }
    const fs::path parent = fs::path(real_).parent_path();
    const std::string folder = parent.empty() ? std::string(".") : parent.string();
    const std::string pattern =
        folder + "/." + fs::path(real_).filename().string() + ".pokosim-XXXXXX";
    temporary_ = holdTemporary(pattern.c_str());
    if (!temporary_) return refuse(ENAMETOOLONG);
    const int fd = mkstemp(temporary_);
    if (fd < 0) {
        const int error = errno;
        releaseTemporary(temporary_);
        temporary_ = nullptr;
        return refuse(error);
    }
    // The file gets the permissions the target has, or those a new file would have.
    fchmod(fd, exists ? (st.st_mode & 07777) : creationMode());
    file_ = fdopen(fd, "w");
    if (!file_) {
        const int error = errno;
        ::close(fd);
        discard();
        return refuse(error);
    }
    return {};
}

std::string OutputFile::writeError(int error) const {
    return option_ + ": cannot write " + quotedName(target_) + ": " + std::strerror(error);
}

Outcome OutputFile::commit() {
    if (!file_) return {};
    const bool flushed = std::fflush(file_) == 0 && !std::ferror(file_);
    int error = errno;
    const bool closed = std::fclose(file_) == 0;
    if (flushed && !closed) error = errno;
    file_ = nullptr;
    if (!flushed || !closed) {
        discard();
        return Outcome::fail(writeError(error));
    }
    if (temporary_) {
        if (std::rename(temporary_, real_.c_str()) != 0) {
            error = errno;
            discard();
            return Outcome::fail(writeError(error));
        }
        releaseTemporary(temporary_);
        temporary_ = nullptr;
    }
    return {};
}

void OutputFile::discard() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (temporary_) {
        ::unlink(temporary_);
        releaseTemporary(temporary_);
        temporary_ = nullptr;
    }
}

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
        if (exists && S_ISCHR(st.st_mode)) continue;
        std::string path;
        if (!exists && f.name) {
            std::error_code ignored;
            path = fs::weakly_canonical(fs::absolute(*f.name, ignored), ignored).string();
        }
        for (const Seen& other : seen) {
            const bool same = exists && other.exists
                                  ? st.st_dev == other.dev && st.st_ino == other.ino
                                  : !exists && !other.exists && !path.empty() && path == other.path;
            if (!same) continue;
            const RunFile& a = *other.file;
            const std::string subject = f.name ? f.what + ": " + quotedName(*f.name) : f.what;
            return Outcome::fail(subject + " is the same file as " + a.what +
                                 (a.name ? " " + quotedName(*a.name) : ""));
        }
        seen.push_back({&f, exists, st.st_dev, st.st_ino, path});
    }
    return {};
}

}  // namespace pokosim
