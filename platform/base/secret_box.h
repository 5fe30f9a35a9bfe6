#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

// The user's configuration folder of the programs: "Dorvanel" in the XDG
// configuration folder (~/.config/Dorvanel unless XDG_CONFIG_HOME is set).
QString userConfigFolder();

// Seals secrets with libsodium's crypto_secretbox (XSalsa20-Poly1305) under a
// random key of the user's: 32 bytes in the file "secret.key" of the
// configuration folder, made on the first seal with mode 0600 when no entry of
// that name exists. Only a regular file of the user's own, of exactly 32
// bytes, that group and other users cannot access is taken as the key;
// anything else in its place (a symbolic link, dangling or not, a pipe, a
// folder, a short or long file, a file others may read or that belongs to
// another user) is refused: the methods throw FileError naming it, and no
// secret is sealed or opened.
class SecretBox {
public:
    static constexpr size_t kKeySize = 32;

    explicit SecretBox(const QString& configFolder);

    const QString& keyPath() const { return keyPath_; }

    // A random nonce followed by the ciphertext.
    QByteArray seal(const QByteArray& plain) const;
    // Nothing when the bytes do not open with the key (another key, damage).
    std::optional<QByteArray> open(const QByteArray& sealed) const;

private:
    using Key = std::array<unsigned char, kKeySize>;
    // Nothing when no entry of the key's name exists.
    std::optional<Key> loadKey() const;
    Key loadOrMakeKey() const;

    QString folder_;
    QString keyPath_;
};
