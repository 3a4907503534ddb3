// Temporary files without names where the kernel allows, linked in only when whole and synced.
#include "fileio/wholefile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace fileio {

void (*beforeRenameForTests)() = nullptr;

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

constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::size_t kHashLetters = 6;
constexpr std::size_t kRandomLetters = 6;

// The start of the names of the temporaries of the file at `real`: ".poko" and six letters of
// a hash of the file's name, so that a writer finds its target's temporaries and no others.
std::string temporaryPrefix(const std::string& real) {
    const std::size_t slash = real.rfind('/');
    const std::string_view name =
        std::string_view(real).substr(slash == std::string::npos ? 0 : slash + 1);
    std::uint32_t hash = 2166136261u;  // FNV-1a
    for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    std::string prefix = ".poko";
    for (std::size_t i = 0; i < kHashLetters; ++i, hash /= sizeof kLetters - 1)
        prefix += kLetters[hash % (sizeof kLetters - 1)];
    return prefix;
}

// A short name of its own in `folder`: the prefix and six random letters, whatever the length
// of the target's name, so that a target of the longest legal name still has a temporary.
std::string temporaryName(const std::string& folder, const std::string& prefix) {
    std::array<unsigned char, kRandomLetters> random{};
    if (getrandom(random.data(), random.size(), 0) != static_cast<ssize_t>(random.size())) {
        static std::atomic<unsigned> counter{0};
        const unsigned n = counter++ * 2654435761u ^ static_cast<unsigned>(getpid());
        for (std::size_t i = 0; i < random.size(); ++i)
            random[i] = static_cast<unsigned char>(n >> (i * 5));
    }
    std::string name = folder + "/" + prefix;
    for (const unsigned char r : random) name += kLetters[r % (sizeof kLetters - 1)];
    return name;
}

// Every writer holds an exclusive lock on its temporary for as long as it lives, from before
// the temporary has a name; the kernel drops it when the writer dies, however it dies. Where
// the file system has no locks nothing is held, and nothing is ever taken for stale.
void holdLock(int fd) {
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

// Removes the temporaries of `prefix` in `folder` that no living writer holds: those of a
// writer killed before it could put its file in place or remove it. One that is not a regular
// file of this user's, or cannot be opened, locked or is renamed meanwhile, is left alone.
void removeStaleTemporaries(const std::string& folder, const std::string& prefix) {
    DIR* listing = ::opendir(folder.c_str());
    if (!listing) return;
    const int at = ::dirfd(listing);
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name.size() != prefix.size() + kRandomLetters ||
            name.substr(0, prefix.size()) != prefix)
            continue;
        const int fd =
            ::openat(at, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat held {};
        struct stat named {};
        // Locked, it cannot be a living writer's; still under its name, it is the one to go.
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(at, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
            ::unlinkat(at, entry->d_name, 0);
        }
        ::close(fd);
    }
    ::closedir(listing);
}

// Whether `name` still names the file open as `fd`: a writer that made it and locked it only
// then may have had it taken for stale in between.
bool stillNamed(int fd, const char* name) {
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::lstat(name, &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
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

bool followLinks(const std::string& target, std::string& real, int& error) {
    std::string path = target;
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

WholeFile::~WholeFile() {
    discard();
}

WriteResult WholeFile::fail(Step step, int error) {
    discard();
    return WriteFailure{step, error};
}

WriteResult WholeFile::open(const std::string& target) {
    discard();
    struct stat found {};
    // What is there and no regular file or folder (a terminal, /dev/null, a pipe, one of the
    // process's own descriptors as /dev/fd/N names it) is opened where the name leads.
    if (::stat(target.c_str(), &found) == 0 && !S_ISREG(found.st_mode) && !S_ISDIR(found.st_mode)) {
        direct_ = true;
        fd_ = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        return fd_ >= 0 ? WriteResult() : fail(Step::Create, errno);
    }
    int error = 0;
    if (!followLinks(target, real_, error)) return fail(Step::Create, error);
    folder_ = folderOf(real_);
    prefix_ = temporaryPrefix(real_);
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

    removeStaleTemporaries(folder_, prefix_);

    fd_ = ::open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    anonymous_ = fd_ >= 0;
    if (anonymous_) holdLock(fd_);
    // File systems without unnamed files answer one of these; any other error is the folder's.
    if (fd_ < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        return fail(Step::Create, errno);
    for (int attempt = 0; fd_ < 0; ++attempt) {
        const std::string name = temporaryName(folder_, prefix_);
        named_ = holdName(name);
        if (!named_) return fail(Step::Create, ENAMETOOLONG);
        fd_ = ::open(named_, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0) {
            error = errno;
            releaseName(named_);
            if (error != EEXIST || attempt == 99) return fail(Step::Create, error);
            continue;
        }
        holdLock(fd_);
        if (!stillNamed(fd_, named_)) {
            // Another writer took it for a dead one's and removed it: the name is not ours.
            ::close(fd_);
            fd_ = -1;
            releaseName(named_);
            if (attempt == 99) return fail(Step::Create, ENOENT);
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
        if (beforeRenameForTests) beforeRenameForTests();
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
        named_ = holdName(temporaryName(folder_, prefix_));
        if (!named_) return fail(Step::Link, ENAMETOOLONG);
        const int error = linkTo(named_);
        if (error == 0) break;
        releaseName(named_);
        if (error != EEXIST || attempt == 99) return fail(Step::Link, error);
    }
    if (beforeRenameForTests) beforeRenameForTests();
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
    // The name goes while the lock still tells that it is this writer's.
    if (named_) {
        ::unlink(named_);
        releaseName(named_);
    }
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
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
