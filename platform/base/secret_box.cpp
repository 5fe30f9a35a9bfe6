/*
 * Keeps one random key file in the configuration folder and seals or opens byte strings with it.
 * seal loads the key or makes it first, while open only loads it and throws when it is missing;
 * loading checks the opened file's type, owner and mode before reading. Refusals and system errors
 * throw FileError naming the key file or folder.
 */
#include "platform/base/secret_box.h"

#include "platform/base/descriptor.h"
#include "platform/base/file_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sodium.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

static_assert(SecretBox::kKeySize == crypto_secretbox_KEYBYTES);
constexpr qsizetype kNonceSize = crypto_secretbox_NONCEBYTES;

// Why a file of this status is no key of the user's, or nothing when it may be.
std::optional<QString> refusal(const struct stat& status) {
    // The checks run in this order and the first failure gives the message; the mode is printed as
    // four octal digits, e.g. a file of mode 644 reads "mode 0644".
    if (!S_ISREG(status.st_mode))
        return QStringLiteral("n'est pas un fichier ordinaire ; la clé des secrets enregistrés "
                              "doit en être un");
    if (status.st_uid != ::geteuid())
        return QStringLiteral("appartient à un autre utilisateur ; la clé des secrets "
                              "enregistrés doit être à l'utilisateur lui-même");
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return QStringLiteral("est ouvert aux autres utilisateurs (mode %1) ; la clé des "
                              "secrets enregistrés ne doit être lisible que par son "
                              "propriétaire (mode 600)")
            .arg(status.st_mode & 07777, 4, 8, QLatin1Char('0'));
    return std::nullopt;
}

} // namespace

QString userConfigFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("Dorvanel"));
}

SecretBox::SecretBox(const QString& configFolder)
    : folder_(configFolder), keyPath_(QDir(configFolder).filePath(QStringLiteral("secret.key"))) {
    // libsodium must be initialized before randombytes_buf or the secretbox calls; only a negative
    // result is a failure, so a second SecretBox, which gets 1, is accepted.
    if (sodium_init() < 0)
        throw FileError(
            keyPath_, QStringLiteral("la bibliothèque de chiffrement (libsodium) ne démarre pas"));
}

QByteArray SecretBox::seal(const QByteArray& plain) const {
    const Key key = loadOrMakeKey();
    // The nonce comes first, then the tag and ciphertext that crypto_secretbox_easy writes: 10
    // plain bytes give 24 + 16 + 10 = 50 sealed bytes.
    QByteArray sealed(kNonceSize + crypto_secretbox_MACBYTES + plain.size(), Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
    randombytes_buf(nonce, kNonceSize);
    crypto_secretbox_easy(nonce + kNonceSize, reinterpret_cast<const unsigned char*>(plain.data()),
                          size_t(plain.size()), nonce, key.data());
    return sealed;
}

std::optional<QByteArray> SecretBox::open(const QByteArray& sealed) const {
    const std::optional<Key> key = loadKey();
    if (!key)
        throw FileError(keyPath_,
                        QStringLiteral("absent : les secrets enregistrés avec cette clé ne "
                                       "peuvent pas être relus"));
    // Bytes too short for a nonce and a tag cannot open and give nothing, not an error.
    if (sealed.size() < kNonceSize + qsizetype(crypto_secretbox_MACBYTES))
        return std::nullopt;
    const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.constData());
    QByteArray plain(sealed.size() - kNonceSize - crypto_secretbox_MACBYTES, Qt::Uninitialized);
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                   nonce + kNonceSize, size_t(sealed.size() - kNonceSize), nonce,
                                   key->data()) != 0)
        return std::nullopt;
    return plain;
}

// The key file is opened without following a symbolic link and without
// waiting on a pipe; its type, owner and mode are checked on the opened
// descriptor, so the checked file is the one read.
std::optional<SecretBox::Key> SecretBox::loadKey() const {
    const QByteArray path = QFile::encodeName(keyPath_);
    const Descriptor file(::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.isOpen()) {
        // errno is saved because lstat may change it, and restored for systemReason.
        const int openErrno = errno;
        if (openErrno == ENOENT)
            return std::nullopt;
        struct stat entry {};
        // O_NOFOLLOW makes open fail on a symbolic link, so lstat tells that case apart to name
        // it.
        if (::lstat(path.constData(), &entry) == 0 && S_ISLNK(entry.st_mode))
            throw FileError(keyPath_, QStringLiteral("est un lien symbolique ; la clé des "
                                                     "secrets enregistrés doit être un fichier "
                                                     "ordinaire"));
        errno = openErrno;
        throw FileError(keyPath_, systemReason());
    }
    const QByteArray bytes = readCheckedFile(file, keyPath_, kKeySize + 1, refusal);
    // Exactly kKeySize bytes are taken, so a short or a long file is refused.
    if (bytes.size() != qsizetype(kKeySize))
        throw FileError(keyPath_,
                        QStringLiteral("ne contient pas une clé de %1 octets").arg(kKeySize));
    Key key;
    std::memcpy(key.data(), bytes.constData(), kKeySize);
    return key;
}

// A new key is written to a private temporary file and linked in place, so
// that the key file appears whole or not at all, also when two programs make
// one at the same time (the second then takes the first one's key).
SecretBox::Key SecretBox::loadOrMakeKey() const {
    if (const std::optional<Key> key = loadKey())
        return *key;

    // The parents get default modes, the folder itself owner-only ones; a failed mkdir is ignored
    // when the folder exists by then, as when another program made it meanwhile.
    if (!QDir(folder_).exists()) {
        QDir().mkpath(QFileInfo(folder_).absolutePath());
        if (!QDir().mkdir(folder_, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                       QFileDevice::ExeOwner) &&
            !QDir(folder_).exists())
            throw FileError(folder_, QStringLiteral("ne peut pas être créé"));
    }

    QByteArray temporary = QFile::encodeName(keyPath_ + QStringLiteral(".XXXXXX"));
    // mkstemp fills the six X in temporary with a unique suffix, so link and unlink use the
    // created name.
    const Descriptor file(::mkstemp(temporary.data())); // mode 0600
    if (!file.isOpen())
        throw FileError(keyPath_, systemReason());
    Key key;
    randombytes_buf(key.data(), kKeySize);
    const bool written =
        file.writeAll(QByteArray(reinterpret_cast<const char*>(key.data()), kKeySize)) &&
        ::fsync(file.get()) == 0;
    // The reason is taken before link and unlink can change errno.
    const QString writeReason = systemReason();
    const bool linked =
        written && ::link(temporary.constData(), QFile::encodeName(keyPath_).constData()) == 0;
    const int linkErrno = errno;
    ::unlink(temporary.constData());
    if (!written)
        throw FileError(keyPath_, writeReason);
    if (linked)
        return key;
    if (linkErrno != EEXIST) {
        errno = linkErrno;
        throw FileError(keyPath_, systemReason());
    }
    // The other program's key is loaded through the same checks as any key file.
    if (const std::optional<Key> other = loadKey())
        return *other;
    throw FileError(keyPath_, QStringLiteral("est apparu puis a disparu pendant sa création"));
}
