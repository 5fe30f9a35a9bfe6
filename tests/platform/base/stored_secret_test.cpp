/*
 * Tests how secrets in settings are sealed and opened. StoredSecrets writes a value into an
 * IniDocument in a protected form, using a 32-byte key file it creates in its configuration
 * folder, and reads it back. An unfit key file or a value that cannot be opened raises a FileError
 * whose path is the settings file and whose message never contains the secret. Values in the older
 * XOR form made by crypt_decrypt_xor are opened with the key from Dorvanel.ini, or a default one
 * when there is none. Writing turns them into the protected form.
 */
#include "platform/base/file_error.h"
#include "platform/base/stored_secret.h"
#include "tests/support/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The accented letters and the blank check that the secret comes back as the same Unicode text.
const QString kSecret = QStringLiteral("pâss wörd");

class StoredSecretsTest : public ::testing::Test {
protected:
    // Each test has its own temporary folder, so each starts with no key file.
    QString configFolder() const { return dir_.filePath("config/Dorvanel"); }
    QString keyPath() const { return configFolder() + "/secret.key"; }
    QString storedValue() const { return file_.readString(u"CONFIG_MAIL", u"PASSWORD", {}); }

    QTemporaryDir dir_;
    // The document has a path but starts empty and is never saved here, and its path is what
    // errors must name.
    IniDocument file_{dir_.filePath("alertes_mails.ini"), {}};
    StoredSecrets secrets_{configFolder()};
};

} // namespace

// XOR with 0x01 flips the low bit, so a, b and c give `, c and b. The key cycles, so 01 02 over
// AAAA gives @C@C. An empty key leaves the text as it is.
TEST(CryptDecryptXor, XorsEachCharacterWithTheCyclingKeyAndRestoresWithTheSameCall) {
    EXPECT_EQ(crypt_decrypt_xor("abc", QString(QChar(0x01))), "`cb");
    EXPECT_EQ(crypt_decrypt_xor("AAAA", "\x01\x02"), "@C@C");
    EXPECT_EQ(crypt_decrypt_xor("", "k"), "");
    EXPECT_EQ(crypt_decrypt_xor("same", ""), "same");
    const QString key = StoredSecrets::kDefaultOlderFormKey.toString();
    const QString scrambled = crypt_decrypt_xor(kSecret, key);
    EXPECT_EQ(scrambled.size(), kSecret.size());
    EXPECT_EQ(crypt_decrypt_xor(scrambled, key), kSecret);
}

// Two saves give different stored values. A new StoredSecrets on the same folder still opens the
// second, so the key comes from the folder.
TEST_F(StoredSecretsTest, ASavedSecretIsProtectedAndReadsBack) {
    secrets_.write(file_, u"CONFIG_MAIL", u"PASSWORD", kSecret);
    const QString first = storedValue();
    EXPECT_TRUE(StoredSecrets::isProtected(first)) << first.toStdString();
    EXPECT_FALSE(first.contains(kSecret));
    EXPECT_EQ(secrets_.read(file_, u"CONFIG_MAIL", u"PASSWORD"), kSecret);

    secrets_.write(file_, u"CONFIG_MAIL", u"PASSWORD", kSecret);
    EXPECT_NE(storedValue(), first) << "the nonce must differ from save to save";
    EXPECT_EQ(StoredSecrets(configFolder()).read(file_, u"CONFIG_MAIL", u"PASSWORD"), kSecret);
}

// An empty secret is stored empty and makes no key. ReadUser and WriteUser are masked out because
// Qt reports them for the current user alongside the owner bits.
TEST_F(StoredSecretsTest, TheKeyIsMadeOnTheFirstSaveReadableByItsOwnerOnly) {
    secrets_.write(file_, u"CONFIG_MAIL", u"PASSWORD", QString());
    EXPECT_EQ(storedValue(), "");
    EXPECT_FALSE(QFile::exists(keyPath())) << "an empty secret needs no key";

    secrets_.write(file_, u"CONFIG_MAIL", u"PASSWORD", kSecret);
    const QFileInfo key(keyPath());
    ASSERT_TRUE(key.exists());
    EXPECT_EQ(key.size(), 32);
    EXPECT_EQ(key.permissions() & ~(QFile::ReadUser | QFile::WriteUser),
              QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(QDir(configFolder()).entryList(QDir::Files), QStringList{"secret.key"});
}

// Only a private key file of the user's own seals or opens a secret: a
// secret sealed with a key that is empty, guessable or readable by others is
// as good as stored in the clear.
TEST_F(StoredSecretsTest, AnythingButAPrivateKeyFileOfTheUsersIsRefused) {
    // The first good save gives the sealed value that every refused case must leave alone, and the
    // key bytes used to build the bad key files.
    secrets_.write(file_, u"CONFIG_MAIL", u"PASSWORD", kSecret);
    const QString sealed = storedValue();
    const QByteArray key = fileBytes(keyPath());
    const QString elsewhere = dir_.filePath("elsewhere.key");
    putFileBytes(elsewhere, key);
    QFile::setPermissions(elsewhere, QFile::ReadOwner | QFile::WriteOwner);
    const QString nowhere = dir_.filePath("nowhere");
    const auto putKey = [&](const QByteArray& bytes, QFile::Permissions permissions) {
        putFileBytes(keyPath(), bytes);
        QFile::setPermissions(keyPath(), permissions);
    };
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner;

    struct Case {
        const char* name;
        std::function<void()> make;
        const char* reason;
    };
    std::vector<Case> cases = {
        {"dangling link", [&] { QFile::link(nowhere, keyPath()); }, "est un lien symbolique"},
        {"link to a key", [&] { QFile::link(elsewhere, keyPath()); }, "est un lien symbolique"},
        {"mode 0644", [&] { putKey(key, owner | QFile::ReadGroup | QFile::ReadOther); },
         "est ouvert aux autres utilisateurs (mode 0644)"},
        {"short key", [&] { putKey(key.left(16), owner); }, "ne contient pas une clé de 32 octets"},
        {"long key", [&] { putKey(key + 'x', owner); }, "ne contient pas une clé de 32 octets"},
        {"empty key", [&] { putKey({}, owner); }, "ne contient pas une clé de 32 octets"},
        {"pipe", [&] { ::mkfifo(QFile::encodeName(keyPath()).constData(), 0600); },
         "n'est pas un fichier ordinaire"},
        {"folder", [&] { QDir().mkdir(keyPath()); }, "n'est pas un fichier ordinaire"},
    };
    // Handing the file to another uid needs root, so this case runs only as root.
    if (::geteuid() == 0) {
        cases.push_back(
            {"another user's key",
             [&] {
                 putKey(key, owner);
                 ASSERT_EQ(::chown(QFile::encodeName(keyPath()).constData(), 65534, 65534), 0);
             },
             "appartient à un autre utilisateur"});
    }

    // Each case starts with nothing at the key path: unlink removes a file, link or pipe, and
    // rmdir removes the folder of the folder case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray entry = QFile::encodeName(keyPath());
        if (::unlink(entry.constData()) != 0)
            ::rmdir(entry.constData());
        c.make();
        // The key file's own error is wrapped in one for the settings file, whose reason names the
        // setting and section and then the key path and its reason.
        const QString expected = keyPath() + ": " + c.reason;
        try {
            secrets_.write(file_, u"CONFIG_MAIL", u"PASSWORD", kSecret);
            FAIL() << "a secret was sealed";
        } catch (const FileError& error) {
            EXPECT_EQ(error.path(), file_.path());
            EXPECT_TRUE(error.reason().startsWith("le secret \"PASSWORD\" de [CONFIG_MAIL] "
                                                  "ne peut pas être enregistré : " +
                                                  expected))
                << error.what();
            EXPECT_FALSE(error.message().contains(kSecret));
        }
        EXPECT_EQ(storedValue(), sealed) << "the stored value changed";
        try {
            secrets_.read(file_, u"CONFIG_MAIL", u"PASSWORD");
            FAIL() << "a secret was opened";
        } catch (const FileError& error) {
            EXPECT_TRUE(error.message().contains(expected)) << error.what();
        }
        // Neither writing nor reading may create a key through the dangling link.
        EXPECT_FALSE(QFile::exists(nowhere)) << "a key was made through the link";
    }
}

// The removed key is replaced by a new one when another value is written, so the sealed password
// no longer opens. The error still names the setting and never the secret.
TEST_F(StoredSecretsTest, ASecretSealedWithAnotherKeyGivesAnErrorNamingTheSettingNotTheSecret) {
    secrets_.write(file_, u"CONFIG_MAIL", u"PASSWORD", kSecret);
    QFile::remove(keyPath());
    StoredSecrets(configFolder()).write(file_, u"OTHER", u"x", "new key");
    try {
        secrets_.read(file_, u"CONFIG_MAIL", u"PASSWORD");
        FAIL() << "a secret opened with the wrong key";
    } catch (const FileError& error) {
        EXPECT_EQ(error.path(), file_.path());
        EXPECT_TRUE(error.reason().contains("\"PASSWORD\" de [CONFIG_MAIL]")) << error.what();
        EXPECT_FALSE(error.message().contains(kSecret));
    }

    // A malformed stored value also throws. With the key file removed, reading OTHER throws rather
    // than making a new key.
    file_.setString(u"CONFIG_MAIL", u"PASSWORD", "SBX1:not base64!");
    EXPECT_THROW(secrets_.read(file_, u"CONFIG_MAIL", u"PASSWORD"), FileError);
    QFile::remove(keyPath());
    EXPECT_THROW(secrets_.read(file_, u"OTHER", u"x"), FileError);
}

// With no Dorvanel.ini, the value scrambled with the euro sign opens. Once OLDER_FORM_KEY is Z, Z
// is used instead. Writing the opened secret stores it protected, and it reads back the same.
TEST_F(StoredSecretsTest, TheOlderFormIsReadWithTheConfiguredKeyAndRewrittenProtected) {
    const QString oldDefault = crypt_decrypt_xor(kSecret, QStringLiteral("€"));
    file_.setString(u"CONFIG_MAIL", u"PASSWORD", oldDefault);
    EXPECT_EQ(secrets_.read(file_, u"CONFIG_MAIL", u"PASSWORD"), kSecret);

    QDir().mkpath(configFolder());
    putFileBytes(configFolder() + "/Dorvanel.ini", "[SECRETS]\r\nOLDER_FORM_KEY=Z\r\n");
    EXPECT_EQ(secrets_.olderFormKey(), "Z");
    file_.setString(u"CONFIG_MAIL", u"PASSWORD", crypt_decrypt_xor(kSecret, "Z"));
    const QString secret = secrets_.read(file_, u"CONFIG_MAIL", u"PASSWORD");
    EXPECT_EQ(secret, kSecret);

    secrets_.write(file_, u"CONFIG_MAIL", u"PASSWORD", secret);
    EXPECT_TRUE(StoredSecrets::isProtected(storedValue()));
    EXPECT_EQ(secrets_.read(file_, u"CONFIG_MAIL", u"PASSWORD"), kSecret);
}

// The folder is XDG_CONFIG_HOME followed by /Dorvanel, and a default StoredSecrets puts its key
// there. The variable is then restored, or unset if it was unset.
TEST(UserConfigFolder, FollowsXdgConfigHome) {
    QTemporaryDir home;
    const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    EXPECT_EQ(userConfigFolder(), home.path() + "/Dorvanel");
    StoredSecrets secrets;
    IniDocument settings(home.filePath("teleinfo_cfg.ini"), {});
    secrets.write(settings, u"CONFIG_COSM", u"key", "abc");
    EXPECT_TRUE(QFile::exists(home.path() + "/Dorvanel/secret.key"));
    if (previous.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", previous);
}
