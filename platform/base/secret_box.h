#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The user's configuration folder of the programs: "Dorvanel" in the XDG
// configuration folder (~/.config/Dorvanel unless XDG_CONFIG_HOME is set).
QString userConfigFolder();

// Seals secrets with libsodium's crypto_secretbox (XSalsa20-Poly1305) under a
// random key of the user's: 32 bytes in the file "secret.key" of the
// configuration folder, made on the first seal with mode 0600. A key file
// that group or other users may access, that belongs to another user or that
// does not hold a key is refused: the methods throw FileError naming it.
class SecretBox {
public:
    explicit SecretBox(const QString& configFolder);

    const QString& keyPath() const { return keyPath_; }

    // A random nonce followed by the ciphertext.
    QByteArray seal(const QByteArray& plain) const;
    // Nothing when the bytes do not open with the key (another key, damage).
    std::optional<QByteArray> open(const QByteArray& sealed) const;

private:
    QByteArray loadKey() const;
    QByteArray loadOrMakeKey() const;

    QString folder_;
    QString keyPath_;
};
