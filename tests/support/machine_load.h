#pragma once

#include <chrono>

// How much later than the moment the program set a loaded machine may run a
// thread or a timer: a bound measured from outside the program allows this
// much. It stays well under the faults that such bounds tell apart: a wait
// past its bound runs on to a time-out of a minute or more, or forever.
inline constexpr std::chrono::milliseconds kLoadAllowance{5000};
