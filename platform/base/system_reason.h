#pragma once

#include "platform/base/message_catalogue.h"

#include <QString>

// The system's reason for an error number, in French whatever the locale:
// from the C library's French catalogue where it is installed (Debian's
// libc-l10n), else in the program's own words for the usual errors, else
// the system's own text.
QString systemReason(int error);
// The reason of errno.
QString systemReason();

namespace system_reason {

inline constexpr const char* kFrenchCatalogue = "/usr/share/locale/fr/LC_MESSAGES/libc.mo";

// The reason as the catalogue gives it, else as ownWords, else the
// system's text.
QString inFrench(int error, const MessageCatalogue& catalogue);

// The program's own words for a read-only file system, no space left, a
// permission denied, no such file or folder, a device busy and an
// input/output error; empty for any other error.
QString ownWords(int error);

} // namespace system_reason
