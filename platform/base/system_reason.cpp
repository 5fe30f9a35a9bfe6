/*
 * Turns an error number into French text by trying three sources in order. First comes the
 * catalogue's translation of the C library's untranslated message, then the program's own wording
 * for six common errors, then the system's text decoded from the local 8-bit encoding. The
 * catalogue is read once, on first use, and kept for the life of the process.
 */
#include "platform/base/system_reason.h"

#include <cerrno>
#include <cstring>

namespace system_reason {

QString ownWords(int error) {
    switch (error) {
    case EROFS:
        return QStringLiteral("Système de fichiers en lecture seule");
    case ENOSPC:
        return QStringLiteral("Plus de place sur le disque");
    case EACCES:
        return QStringLiteral("Permission refusée");
    case ENOENT:
        return QStringLiteral("Fichier ou dossier introuvable");
    case EBUSY:
        return QStringLiteral("Périphérique occupé");
    case EIO:
        return QStringLiteral("Erreur d'entrée-sortie");
    default:
        return {};
    }
}

QString inFrench(int error, const MessageCatalogue& catalogue) {
    // The C library's text before translation, which the catalogue is
    // keyed by; null for an error it does not know.
    if (const char* original = strerrordesc_np(error)) {
        const QString translated = catalogue.translation(original);
        if (!translated.isEmpty())
            return translated;
    }
    const QString own = ownWords(error);
    return own.isEmpty() ? QString::fromLocal8Bit(std::strerror(error)) : own;
}

} // namespace system_reason

QString systemReason(int error) {
    // A function-local static is initialised on the first call, and that initialisation is
    // thread-safe. The same catalogue then serves every later error, even when the file could not
    // be read.
    static const MessageCatalogue french =
        MessageCatalogue::read(QString::fromLatin1(system_reason::kFrenchCatalogue));
    return system_reason::inFrench(error, french);
}

QString systemReason() {
    return systemReason(errno);
}
