// A name look-up that hangs, in place of the C library's getaddrinfo for the
// whole test executable that links this file (libcurl's resolver thread
// included): the host kSlowHost takes kSlowLookup to be found unknown.
// Every other name goes to the C library.

#include "tests/support/slow_resolver.h"

#include <dlfcn.h>
#include <netdb.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace {
std::atomic<int> begun{0};
} // namespace

int slowLookupsBegun() {
    return begun;
}

extern "C" int getaddrinfo(const char* node, const char* service, const struct addrinfo* hints,
                           struct addrinfo** result) {
    if (node && std::strcmp(node, kSlowHost) == 0) {
        ++begun;
        std::this_thread::sleep_for(kSlowLookup);
        return EAI_NONAME;
    }
    using Function = int (*)(const char*, const char*, const struct addrinfo*, struct addrinfo**);
    static const auto real = reinterpret_cast<Function>(::dlsym(RTLD_NEXT, "getaddrinfo"));
    return real(node, service, hints, result);
}
