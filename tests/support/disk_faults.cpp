// Disk faults for the files a test names, in place of the C library's
// functions for the whole test executable that links this file:
// - TEST_FAILING_SYNC=<text>: fsync and fdatasync answer EIO for a file or
//   folder whose last path component starts with <text>;
// - TEST_KILL_AT_RENAME=<text>: rename kills the process when the name it
//   gives starts with <text> in the same way.
// Without them every call goes to the C library.

#include <dlfcn.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

bool lastComponentStartsWith(const char* path, const char* variable) {
    const char* text = std::getenv(variable);
    if (!text || !*text)
        return false;
    const char* slash = std::strrchr(path, '/');
    const char* last = slash && slash[1] ? slash + 1 : path;
    return std::strncmp(last, text, std::strlen(text)) == 0;
}

bool failingSync(int fd) {
    char link[64];
    char path[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = ::readlink(link, path, sizeof path - 1);
    if (length <= 0)
        return false;
    path[length] = '\0';
    return lastComponentStartsWith(path, "TEST_FAILING_SYNC");
}

template <class Function> Function next(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

int syncUnlessFailing(int fd, int (*sync)(int)) {
    if (failingSync(fd)) {
        errno = EIO;
        return -1;
    }
    return sync(fd);
}

} // namespace

extern "C" int fsync(int fd) {
    static const auto real = next<int (*)(int)>("fsync");
    return syncUnlessFailing(fd, real);
}

extern "C" int fdatasync(int fd) {
    static const auto real = next<int (*)(int)>("fdatasync");
    return syncUnlessFailing(fd, real);
}

extern "C" int rename(const char* from, const char* to) noexcept {
    if (lastComponentStartsWith(to, "TEST_KILL_AT_RENAME"))
        std::raise(SIGKILL);
    static const auto real = next<int (*)(const char*, const char*)>("rename");
    return real(from, to);
}
