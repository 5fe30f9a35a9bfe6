#pragma once

#include "platform/base/ini_file.h"
#include "platform/base/secret_box.h"

#include <QString>

// The older form's scrambling: each character's CP1252 code XORed with the
// code of the key character at the same position, the key cycling. The same
// call scrambles and restores; an empty key leaves the text as it is.
QString crypt_decrypt_xor(const QString& text, const QString& key);

// The secrets of the settings files (passwords, API keys). A save writes the
// protected form, kProtectedPrefix followed by the base64 of the secret
// sealed in the user's SecretBox; an empty secret is written as an empty
// value. A value without the prefix is read as the older form: the secret
// passed through crypt_decrypt_xor with the older form's key.
//
// The keys built into the programs (the older form's key, the BDPV
// signature constant) are settings of the user's configuration: file
// "Dorvanel.ini" of the configuration folder, section "SECRETS", one key
// each; the built-in value applies when the setting is missing or empty.
// The older form's key is "OLDER_FORM_KEY", kDefaultOlderFormKey by default.
//
// Error messages never hold a secret.
class StoredSecrets {
public:
    static constexpr QStringView kProtectedPrefix = u"SBX1:";
    // "€", 0x80 in CP1252: it scrambles printable ASCII into printable
    // characters that the INI dialect keeps as they are (no blank, tab,
    // quote or line end).
    static constexpr QStringView kDefaultOlderFormKey = u"\u20AC";

    explicit StoredSecrets(const QString& configFolder = userConfigFolder());

    static bool isProtected(QStringView value) { return value.startsWith(kProtectedPrefix); }

    // Throws FileError when a protected value cannot be opened.
    QString read(const IniDocument& file, QStringView section, QStringView key) const;
    // Sets the key to the secret's protected form. When the secret cannot be
    // sealed (the user's key file is missing and cannot be made, or is not a
    // key of the user's own), throws FileError naming the setting and the key
    // file, and leaves the document as it was.
    void write(IniDocument& file, QStringView section, QStringView key,
               const QString& secret) const;

    // The setting `name` of [SECRETS], or `builtIn`. Throws FileError when
    // the configuration file cannot be read.
    QString builtInKey(QStringView name, QStringView builtIn) const;
    QString olderFormKey() const { return builtInKey(u"OLDER_FORM_KEY", kDefaultOlderFormKey); }

private:
    QString configFolder_;
    SecretBox box_;
};
