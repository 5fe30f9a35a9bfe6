#pragma once

#include <chrono>

// The host whose name look-up hangs in a test executable that links
// slow_resolver.cpp, and how long it takes.
inline constexpr const char* kSlowHost = "lookup-lente.test";
inline constexpr std::chrono::milliseconds kSlowLookup{6000};

// The look-ups of kSlowHost begun so far.
int slowLookupsBegun();
