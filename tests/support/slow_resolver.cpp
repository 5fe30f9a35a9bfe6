// A name look-up that hangs, in place of the C library's getaddrinfo for the
// whole test executable that links this file (libcurl's resolver thread
// included): the host kSlowHost is found unknown only once the test ends its
// look-ups, or after a minute. Every other name goes to the C library.

#include "tests/support/slow_resolver.h"

#include "tests/support/gate.h"

#include <dlfcn.h>
#include <netdb.h>

#include <atomic>
#include <cstring>

namespace {
std::atomic<int> begun{0};
std::atomic<int> ended{0};
Gate& lookupsEnd() {
    static Gate gate;
    return gate;
}
} // namespace

int slowLookupsBegun() {
    return begun;
}

int slowLookupsEnded() {
    return ended;
}

void endSlowLookups() {
    lookupsEnd().open();
}

extern "C" int getaddrinfo(const char* node, const char* service, const struct addrinfo* hints,
                           struct addrinfo** result) {
    if (node && std::strcmp(node, kSlowHost) == 0) {
        ++begun;
        lookupsEnd().wait();
        ++ended;
        return EAI_NONAME;
    }
    using Function = int (*)(const char*, const char*, const struct addrinfo*, struct addrinfo**);
    static const auto real = reinterpret_cast<Function>(::dlsym(RTLD_NEXT, "getaddrinfo"));
    return real(node, service, hints, result);
}
