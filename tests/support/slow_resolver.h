#pragma once

// The host whose name look-up hangs in a test executable that links
// slow_resolver.cpp.
inline constexpr const char* kSlowHost = "lookup-lente.test";

// The look-ups of kSlowHost begun so far, and those ended.
int slowLookupsBegun();
int slowLookupsEnded();
// Ends the look-ups of kSlowHost, those under way and those to come: each
// finds the host unknown.
void endSlowLookups();
