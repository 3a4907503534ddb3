// Preloaded into pokosim by the tests: makes the system calls named in POKO_FAIL fail, as a full
// or broken disk, a file system without unnamed files or a process out of threads would.
//   fsync-file  fsync of a regular file fails with EIO
//   fsync-dir   fsync of a folder fails with EIO
//   fchmod      fchmod fails with EPERM
//   tmpfile     open with O_TMPFILE fails with EOPNOTSUPP
//   threads     pthread_create fails with EAGAIN
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

bool failing(const char* what) {
    const char* list = std::getenv("POKO_FAIL");
    return list && std::strstr(list, what);
}

template <typename F>
F next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

int openWith(const char* name, const char* path, int flags, va_list args) {
    mode_t mode = 0;
    if (flags & (O_CREAT | __O_TMPFILE)) mode = static_cast<mode_t>(va_arg(args, int));
    if ((flags & O_TMPFILE) == O_TMPFILE && failing("tmpfile")) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return next<int (*)(const char*, int, ...)>(name)(path, flags, mode);
}

}  // namespace

extern "C" {

int fsync(int fd) {
    struct stat st {};
    if (fstat(fd, &st) == 0 && ((S_ISREG(st.st_mode) && failing("fsync-file")) ||
                                (S_ISDIR(st.st_mode) && failing("fsync-dir")))) {
        errno = EIO;
        return -1;
    }
    return next<int (*)(int)>("fsync")(fd);
}

int fchmod(int fd, mode_t mode) {
    if (failing("fchmod")) {
        errno = EPERM;
        return -1;
    }
    return next<int (*)(int, mode_t)>("fchmod")(fd, mode);
}

int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const int fd = openWith("open", path, flags, args);
    va_end(args);
    return fd;
}

int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const int fd = openWith("open64", path, flags, args);
    va_end(args);
    return fd;
}

int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                   void* argument) {
    if (failing("threads")) return EAGAIN;
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    return next<Create>("pthread_create")(thread, attributes, start, argument);
}
}
