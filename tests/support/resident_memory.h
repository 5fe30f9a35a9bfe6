#pragma once

#include "tests/support/files.h"

// Resident memory of this process in KiB: now ("VmRSS:"), or at its peak
// since resetPeakMemory ("VmHWM:"); -1 when unknown.
inline qint64 residentKiB(const char* field) {
    for (const QByteArray& line : fileBytes(QStringLiteral("/proc/self/status")).split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').first().toLongLong();
    return -1;
}

// The peak starts again from the memory resident now.
inline void resetPeakMemory() {
    putFileBytes(QStringLiteral("/proc/self/clear_refs"), "5");
}

// AddressSanitizer keeps freed memory aside for a while, so that resident
// memory says nothing of the program's own use in a sanitized build.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kResidentMemoryTells = false;
#elif defined(__has_feature)
inline constexpr bool kResidentMemoryTells = !__has_feature(address_sanitizer);
#else
inline constexpr bool kResidentMemoryTells = true;
#endif
