/*
 * Reads and writes the secrets of an IniDocument: read tells the protected form by its prefix and
 * opens it with the SecretBox, or unscrambles an older value with the key from the user's
 * configuration file; write seals every non-empty secret. Box errors are rethrown naming the
 * settings file and the setting.
 */
#include "platform/base/stored_secret.h"

#include "platform/base/cp1252.h"
#include "platform/base/file_error.h"

#include <QDir>

QString crypt_decrypt_xor(const QString& text, const QString& key) {
    const QByteArray keyBytes = cp1252::encode(key);
    // An empty key would make the modulo divide by zero, so the text comes back unchanged.
    if (keyBytes.isEmpty())
        return text;
    QByteArray bytes = cp1252::encode(text);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(bytes[i] ^ keyBytes[i % keyBytes.size()]);
    return cp1252::decode(bytes);
}

namespace {

QString describe(QStringView section, QStringView key) {
    return QStringLiteral("le secret \"%1\" de [%2]").arg(key, section);
}

} // namespace

StoredSecrets::StoredSecrets(const QString& configFolder)
    : configFolder_(configFolder), box_(configFolder) {}

QString StoredSecrets::read(const IniDocument& file, QStringView section, QStringView key) const {
    const QString value = file.readString(section, key, QString());
    if (value.isEmpty())
        return {};
    if (!isProtected(value))
        return crypt_decrypt_xor(value, olderFormKey());

    const QString what = describe(section, key);
    const auto decoded = QByteArray::fromBase64Encoding(
        value.sliced(kProtectedPrefix.size()).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    std::optional<QByteArray> plain;
    try {
        if (decoded)
            plain = box_.open(decoded.decoded);
    } catch (const FileError& error) {
        throw FileError(file.path(),
                        what + QStringLiteral(" ne peut pas être relu : ") + error.message());
    }
    if (!plain)
        throw FileError(file.path(),
                        what + QStringLiteral(" ne s'ouvre pas avec la clé ") + box_.keyPath());
    return QString::fromUtf8(*plain);
}

void StoredSecrets::write(IniDocument& file, QStringView section, QStringView key,
                          const QString& secret) const {
    // An empty secret needs no seal, so no key file is read or made.
    if (secret.isEmpty()) {
        file.setString(section, key, QString());
        return;
    }
    QByteArray sealed;
    try {
        sealed = box_.seal(secret.toUtf8());
    } catch (const FileError& error) {
        throw FileError(file.path(), describe(section, key) +
                                         QStringLiteral(" ne peut pas être enregistré : ") +
                                         error.message());
    }
    file.setString(section, key,
                   kProtectedPrefix.toString() + QString::fromLatin1(sealed.toBase64()));
}

QString StoredSecrets::builtInKey(QStringView name, QStringView builtIn) const {
    const IniDocument config =
        IniFile(QDir(configFolder_).filePath(QStringLiteral("Dorvanel.ini"))).read();
    const QString key = config.readString(u"SECRETS", name, QString());
    return key.isEmpty() ? builtIn.toString() : key;
}
