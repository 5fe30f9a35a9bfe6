// The system's reasons in French whatever the locale.

#include "platform/base/system_reason.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <string>

namespace {

// The messages' locale set to C.UTF-8 while it lives.
struct EnglishMessages {
    std::string previous = std::setlocale(LC_MESSAGES, nullptr);
    EnglishMessages() { std::setlocale(LC_MESSAGES, "C.UTF-8"); }
    ~EnglishMessages() { std::setlocale(LC_MESSAGES, previous.c_str()); }
};

// Read from the C library's catalogue, installed with the test tools.
TEST(SystemReason, TheCLibrarysFrenchUnderAnEnglishLocale) {
    const EnglishMessages english;
    ASSERT_FALSE(
        MessageCatalogue::read(QString::fromLatin1(system_reason::kFrenchCatalogue)).isEmpty())
        << "libc-l10n is not installed";
    EXPECT_EQ(systemReason(EROFS),
              QStringLiteral("Système de fichiers accessible en lecture seulement"));
    EXPECT_EQ(systemReason(EPIPE), QStringLiteral("Relais brisé (pipe)"));
    errno = EBUSY;
    EXPECT_EQ(systemReason(), QStringLiteral("Périphérique ou ressource occupé"));
}

// Without the catalogue: the program's own words for the usual errors, the
// system's text for the others.
TEST(SystemReason, WithoutTheCatalogue) {
    const EnglishMessages english;
    QTemporaryDir folder;
    const auto put = [&](const char* name, const QByteArray& bytes) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    // A catalogue's mark, then more entries than the file holds.
    const QByteArray damaged = QByteArray::fromHex("de120495000000000000008014000000ffffff7f");
    for (const QString& path :
         {folder.filePath(QStringLiteral("absent.mo")), put("garbage.mo", QByteArray(64, '\x12')),
          put("damaged.mo", damaged + QByteArray(64, '\0'))}) {
        const MessageCatalogue none = MessageCatalogue::read(path);
        EXPECT_TRUE(none.isEmpty());
        const struct {
            int error;
            const char* reason;
        } cases[] = {
            {EROFS, "Système de fichiers en lecture seule"},
            {ENOSPC, "Plus de place sur le disque"},
            {EACCES, "Permission refusée"},
            {ENOENT, "Fichier ou dossier introuvable"},
            {EBUSY, "Périphérique occupé"},
            {EIO, "Erreur d'entrée-sortie"},
            {EPIPE, "Broken pipe"},
        };
        for (const auto& c : cases)
            EXPECT_EQ(system_reason::inFrench(c.error, none), QString::fromUtf8(c.reason))
                << c.reason;
    }
}

} // namespace
