// Whole files: a file written in full and put in place at once, durably, or not at all; the one
// writer of the world library, the game and pokosim.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fileio {

// Where writing a whole file failed, and the errno of the call that failed.
struct WriteFailure {
    enum class Step {
        Create,       // the file could not be made (or the target is a folder, or read-only)
        Permissions,  // the new file could not be given the permissions of the one it replaces
        Write,
        Sync,        // the data did not reach the disk
        Link,        // it could not be put in the target's place
        SyncFolder,  // its name did not reach the disk
    };
    Step step = Step::Write;
    int error = 0;
};
using WriteResult = std::optional<WriteFailure>;  // empty: success

// A file that replaces its target only once it is whole and on the disk. The target's symbolic
// links are followed as the shell's `>` follows them, a dangling one included: the file they
// lead to is written, the links stay. The new file keeps the permissions of the one it replaces.
// A target that is not a regular file (a terminal, /dev/null, a pipe) is written directly.
//
// Until commit() the target keeps what it had. The new file is written without a name where
// the file system makes such files (Linux's O_TMPFILE); elsewhere it has a short temporary name
// beside the target from the start: ".poko", six letters of the target's name's hash, six
// random ones. On failure the temporary name is removed, and removeTemporaries() removes it
// from a handler of the signals that end a process. A file without a name that replaces an
// existing one takes such a name too, for the moment between its link and the rename onto the
// target: link() cannot replace a name, rename() can.
//
// A process killed outright (SIGKILL, the kernel's out-of-memory killer) or a machine that
// stops in that moment, or at any time before commit() where the temporary is named from the
// start, leaves the temporary behind, the whole new file or part of it, hidden beside the
// target; the target itself is then the old file, whole. Every writer holds an exclusive lock
// (flock) on its temporary while it lives, and the next open() of the same target removes
// that target's temporaries that nobody holds: a living writer's are never touched. Where the
// file system has no locks, no temporary is taken for stale and a dead writer's stays.
class WholeFile {
  public:
    WholeFile() = default;
    ~WholeFile();
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    [[nodiscard]] WriteResult open(const std::string& target);
    // The open file's descriptor, -1 before open().
    int fd() const { return fd_; }
    [[nodiscard]] WriteResult write(std::string_view bytes);
    // Syncs the file, puts it in place and syncs its folder: after success a power cut keeps it.
    [[nodiscard]] WriteResult commit();
    // Forgets the file; the target keeps what it had.
    void discard();

  private:
    WriteResult fail(WriteFailure::Step step, int error);
    WriteResult linkInPlace();

    std::string real_;    // the target with its symbolic links followed
    std::string folder_;  // where real_ lives
    std::string prefix_;  // of the names of real_'s temporaries
    int fd_ = -1;
    bool direct_ = false;     // written straight to a device or pipe
    bool anonymous_ = false;  // O_TMPFILE: the file has no name until it is linked in
    bool replaces_ = false;   // real_ existed when the file was opened
    char* named_ = nullptr;   // a named temporary, held for removeTemporaries()
};

// The file that writing `target` creates or replaces: its symbolic links followed as open()
// follows them, a dangling last one included. False with errno `error` where they cannot be
// followed (a loop, an unreadable link).
bool followLinks(const std::string& target, std::string& real, int& error);

// The whole of `bytes` into `target` by the rules of WholeFile.
[[nodiscard]] WriteResult writeWholeFile(const std::string& target, std::string_view bytes);

// Called, where set, between the link of a file under its temporary name and its rename onto
// the target: tests stop a writer there.
extern void (*beforeRenameForTests)();

// Removes the named temporaries of files not yet committed. Safe in a signal handler that then
// ends the process.
void removeTemporaries();

}  // namespace fileio
