// Temporary files without names where the kernel allows, linked in only when whole and synced.
#include "fileio/wholefile.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace fileio {
namespace {

using Step = WriteFailure::Step;

// Named temporaries that removeTemporaries() may have to remove from a signal handler: fixed
// slots, a slot's first byte its flag (0 free, 1 taken), the path after it.
constexpr std::size_t kPathMax = 4096;
std::array<std::array<char, kPathMax + 1>, 8> temporaries{};
std::atomic<bool> temporariesLock{false};
static_assert(std::atomic<bool>::is_always_lock_free, "read by a signal handler");

char* holdName(const std::string& path) {
    if (path.size() >= kPathMax) return nullptr;
    while (temporariesLock.exchange(true, std::memory_order_acquire)) {
    }
    char* held = nullptr;
    for (auto& slot : temporaries) {
        if (slot[0] != 0) continue;
        std::memcpy(slot.data() + 1, path.c_str(), path.size() + 1);
        slot[0] = 1;
        held = slot.data() + 1;
        break;
    }
    temporariesLock.store(false, std::memory_order_release);
    return held;
}

void releaseName(char*& held) {
    if (!held) return;
    held[-1] = 0;
    held = nullptr;
}

// A short name of its own in `folder`: ".poko" and six random letters, whatever the length of
// the target's name, so that a target of the longest legal name still has a temporary.
std::string temporaryName(const std::string& folder) {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::array<unsigned char, 6> random{};
    if (getrandom(random.data(), random.size(), 0) != static_cast<ssize_t>(random.size())) {
        static std::atomic<unsigned> counter{0};
        const unsigned n = counter++ * 2654435761u ^ static_cast<unsigned>(getpid());
        for (std::size_t i = 0; i < random.size(); ++i)
            random[i] = static_cast<unsigned char>(n >> (i * 5));
    }
    std::string name = folder + "/.poko";
    for (const unsigned char r : random) name += kLetters[r % (sizeof kLetters - 1)];
    return name;
}

// Follows the symbolic links of `path` as open() would, to the file that writing it creates or
// replaces, even where the last link leads nowhere yet.
bool followLinks(std::string path, std::string& real, int& error) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            real = path;
            return true;
        }
        std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
        if (n < 0) {
            error = errno;
            return false;
        }
        link.resize(static_cast<std::size_t>(n));
        if (!link.empty() && link.front() != '/') {
            const std::size_t slash = path.rfind('/');
            if (slash != std::string::npos) link = path.substr(0, slash + 1) + link;
        }
        path = link;
    }
    error = ELOOP;
    return false;
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool writeAll(int fd, std::string_view bytes, int& error) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

WholeFile::~WholeFile() {
    discard();
}

WriteResult WholeFile::fail(Step step, int error) {
    discard();
    return WriteFailure{step, error};
}

WriteResult WholeFile::open(const std::string& target) {
    discard();
    int error = 0;
    if (!followLinks(target, real_, error)) return fail(Step::Create, error);
    folder_ = folderOf(real_);
    struct stat st {};
    replaces_ = ::stat(real_.c_str(), &st) == 0;
    if (replaces_ && S_ISDIR(st.st_mode)) return fail(Step::Create, EISDIR);
    if (replaces_ && !S_ISREG(st.st_mode)) {
        direct_ = true;
        fd_ = ::open(real_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        return fd_ >= 0 ? WriteResult() : fail(Step::Create, errno);
    }
    // Replacing a file its owner made read-only would get round the permission.
    if (replaces_ && ::access(real_.c_str(), W_OK) != 0) return fail(Step::Create, errno);

    fd_ = ::open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    anonymous_ = fd_ >= 0;
    // File systems without unnamed files answer one of these; any other error is the folder's.
    if (fd_ < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        return fail(Step::Create, errno);
    for (int attempt = 0; fd_ < 0; ++attempt) {
        const std::string name = temporaryName(folder_);
        named_ = holdName(name);
        if (!named_) return fail(Step::Create, ENAMETOOLONG);
        fd_ = ::open(named_, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0) {
            error = errno;
            releaseName(named_);
            if (error != EEXIST || attempt == 99) return fail(Step::Create, error);
        }
    }
    // A new file takes the permissions the umask leaves; one that replaces another, its mode.
    if (replaces_ && ::fchmod(fd_, st.st_mode & 07777) != 0) return fail(Step::Permissions, errno);
    return {};
}

WriteResult WholeFile::write(std::string_view bytes) {
    int error = 0;
    if (fd_ < 0) return WriteFailure{Step::Write, EBADF};
    if (!writeAll(fd_, bytes, error)) return fail(Step::Write, error);
    return {};
}

WriteResult WholeFile::linkInPlace() {
    if (named_) {
        if (std::rename(named_, real_.c_str()) != 0) return fail(Step::Link, errno);
        releaseName(named_);
        return {};
    }
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    auto linkTo = [&](const char* name) {
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name, AT_SYMLINK_FOLLOW) == 0) return 0;
        // Without /proc, the privileged way.
        if (errno == ENOENT && ::access("/proc/self/fd", F_OK) != 0 &&
            ::linkat(fd_, "", AT_FDCWD, name, AT_EMPTY_PATH) == 0) {
            return 0;
        }
        return errno;
    };
    // A new file is linked straight in under its name; nothing can be half there.
    if (!replaces_) {
        const int error = linkTo(real_.c_str());
        if (error == 0) return {};
        if (error != EEXIST) return fail(Step::Link, error);
    }
    // link() cannot replace a name: the whole file gets a short name of its own first, then
    // takes the target's with one rename.
    for (int attempt = 0;; ++attempt) {
        named_ = holdName(temporaryName(folder_));
        if (!named_) return fail(Step::Link, ENAMETOOLONG);
        const int error = linkTo(named_);
        if (error == 0) break;
        releaseName(named_);
        if (error != EEXIST || attempt == 99) return fail(Step::Link, error);
    }
    if (std::rename(named_, real_.c_str()) != 0) {
        const int error = errno;
        ::unlink(named_);
        return fail(Step::Link, error);
    }
    releaseName(named_);
    return {};
}

WriteResult WholeFile::commit() {
    if (fd_ < 0) return WriteFailure{Step::Write, EBADF};
    if (direct_) {
        const int fd = fd_;
        fd_ = -1;
        direct_ = false;
        if (::close(fd) != 0 && errno != EINTR) return WriteFailure{Step::Write, errno};
        return {};
    }
    if (::fsync(fd_) != 0) return fail(Step::Sync, errno);
    if (auto failed = linkInPlace()) return failed;
    const int fd = fd_;
    fd_ = -1;
    anonymous_ = false;
    // The data reached the disk with fsync; a failing close can report nothing more of it.
    ::close(fd);
    const int folder = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return WriteFailure{Step::SyncFolder, errno};
    // A file system that cannot sync a folder says EINVAL: it has nothing to sync.
    const bool synced = ::fsync(folder) == 0 || errno == EINVAL;
    const int error = errno;
    ::close(folder);
    if (!synced) return WriteFailure{Step::SyncFolder, error};
    return {};
}

void WholeFile::discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (named_) {
        ::unlink(named_);
        releaseName(named_);
    }
    direct_ = anonymous_ = false;
}

WriteResult writeWholeFile(const std::string& target, std::string_view bytes) {
    WholeFile file;
    if (auto failed = file.open(target)) return failed;
    if (auto failed = file.write(bytes)) return failed;
    return file.commit();
}

void removeTemporaries() {
    for (auto& slot : temporaries) {
        if (slot[0] == 1 && slot[1] != '\0') ::unlink(slot.data() + 1);
    }
}

}  // namespace fileio
