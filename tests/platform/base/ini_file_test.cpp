/*
 * Tests the settings reader and writer. IniDocument parses cp1252 bytes under the dialect's rules:
 * names match without regard to case, the first key and first section of a name win, and blanks
 * and one pair of matching quotes are stripped. IniFile reads a document from disk and applies an
 * edit function through update, which writes the whole file. The write tests compare exact bytes,
 * including kept lines and order, and check that a failed or throwing edit leaves the old file
 * with nothing beside it. The read tests check which paths are refused with a FileError naming the
 * file.
 */
#include "platform/base/file_error.h"
#include "platform/base/ini_file.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/files.h"

#include <QDir>
#include <QTemporaryDir>

#include <functional>
#include <sys/stat.h>

#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

// Parses the given bytes as if read from test.ini, so reading rules are tested without the disk.
IniDocument document(const char* text) {
    return IniDocument(QStringLiteral("test.ini"), QByteArray(text));
}

class IniFileTest : public ::testing::Test {
protected:
    QString path(const char* name = "settings.ini") const { return dir_.filePath(name); }
    QTemporaryDir dir_;
};

} // namespace

TEST(IniDocument, ReadsValuesByTheDialectsRules) {
    const IniDocument ini = document("top=outside any section\r\n"
                                     "[Config_Prg]\r\n"
                                     "periode_enr = 5 \r\n"
                                     "NOM_CPT1=\t  \"  Maison \"  \r\n"
                                     "NOM_CPT2='Garage'\r\n"
                                     "ODD=\"half\r\n"
                                     "MIXED=\"a'\r\n"
                                     "NBSP=\xA0x\xA0\r\n"
                                     "EMPTY=\r\n"
                                     "ACCENT=entr\xE9\x65 \x92\r\n"
                                     "PERIODE_ENR=7\r\n"
                                     "  no equals sign\r\n"
                                     "[OTHER]\r\n"
                                     "NOM_CPT1=elsewhere\r\n"
                                     "[config_prg]\r\n"
                                     "LATE=second section of the same name\r\n");
    // Every miss gives this value, which keeps a missing key apart from the empty value of EMPTY.
    const QString fallback = QStringLiteral("default");
    struct Case {
        const char* section;
        const char* key;
        QString expected;
    };
    // periode_enr comes before PERIODE_ENR, so 5 wins, trimmed. NOM_CPT1 loses the tab and blanks
    // around it, then one pair of quotes, but keeps the blanks inside. ODD and MIXED keep their
    // unmatched quotes as text. Non-breaking spaces are not trimmed. A line with no '=' gives no
    // key. LATE misses because only the first config_prg section is read, and top misses because
    // it stands before any section.
    const Case cases[] = {
        {"CONFIG_PRG", "PERIODE_ENR", "5"}, // case-insensitive, first key wins
        {"config_prg", "Nom_Cpt1", "  Maison "},
        {"CONFIG_PRG", "NOM_CPT2", "Garage"},
        {"CONFIG_PRG", "ODD", "\"half"},
        {"CONFIG_PRG", "MIXED", "\"a'"},
        {"CONFIG_PRG", "NBSP", QStringLiteral("\u00A0x\u00A0")},
        {"CONFIG_PRG", "EMPTY", ""},
        {"CONFIG_PRG", "ACCENT", QStringLiteral("entrée ’")},
        {"CONFIG_PRG", "no equals sign", fallback},
        {"CONFIG_PRG", "LATE", fallback},
        {"CONFIG_PRG", "top", fallback},
        {"OTHER", "NOM_CPT1", "elsewhere"},
        {"MISSING", "NOM_CPT1", fallback},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            ini.readString(QString::fromLatin1(c.section), QString::fromLatin1(c.key), fallback),
            c.expected)
            << c.section << " " << c.key;
    }
    // hasKey finds a key whose value is empty, and ignores case like readString.
    EXPECT_TRUE(ini.hasKey(u"CONFIG_PRG", u"empty"));
    EXPECT_FALSE(ini.hasKey(u"CONFIG_PRG", u"LATE"));
}

// A 3000-character value reads back as its first 2047 characters only.
TEST(IniDocument, ReadsAtMost2047CharactersOfAValue) {
    const QByteArray value(3000, 'x');
    const IniDocument ini(QStringLiteral("t.ini"), "[S]\r\nK=" + value + "\r\n");
    EXPECT_EQ(ini.readString(u"S", u"K", {}), QString(2047, u'x'));
}

// Only decimal digits that fit in 32 bits are read, with an optional sign and blanks around them.
// Overflow, a hex prefix, a fraction, an inner blank, a stray letter, a lone sign or an empty
// value all give the default 99.
TEST(IniDocument, ReadsDecimalIntegersAndGivesTheDefaultForAnythingElse) {
    const struct {
        const char* value;
        int32_t expected;
    } cases[] = {
        {"12", 12},
        {" -5 ", -5},
        {"+7", 7},
        {"0009", 9},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", 99},
        {"12a", 99},
        {"1 2", 99},
        {"0x10", 99},
        {"1.5", 99},
        {"", 99},
        {"-", 99},
    };
    for (const auto& c : cases) {
        const IniDocument ini(QStringLiteral("t.ini"), QByteArray("[S]\r\nK=") + c.value);
        EXPECT_EQ(ini.readInteger(u"S", u"K", 99), c.expected) << '"' << c.value << '"';
    }
    // A missing key gives the default as well.
    EXPECT_EQ(document("[S]\r\n").readInteger(u"S", u"K", -3), -3);
}

// A missing file reads as an empty document, not an error. The first update creates it with the
// section, the key, the value in cp1252 and CR LF endings.
TEST_F(IniFileTest, AMissingFileReadsEmptyAndIsCreatedByTheFirstWrite) {
    IniFile ini(path());
    EXPECT_EQ(ini.read().readString(u"A", u"B", QStringLiteral("none")), "none");
    ini.update([](IniDocument& file) {
        file.setString(u"CONFIG_MAIL", u"ENTETE", QStringLiteral("entête Mail"));
    });
    EXPECT_EQ(fileBytes(path()), QByteArray("[CONFIG_MAIL]\r\nENTETE=ent\xEAte Mail\r\n"));
}

// A batch of writes gives the bytes that writing each key on its own gives.
TEST_F(IniFileTest, WritesReplaceInPlaceAppendToTheSectionOrAddTheSectionAtTheEnd) {
    // Each entry writes one key. Names match without regard to case, so config_prg and nom_cpt1
    // reach the existing CONFIG_PRG section and its NOM_CPT1 line.
    const std::function<void(IniDocument&)> writes[] = {
        [](IniDocument& file) { file.setInteger(u"CONFIG_PRG", u"PERIODE_ENR", -1234567); },
        [](IniDocument& file) { file.setString(u"config_prg", u"NOM_CPT2", "Solaire"); },
        [](IniDocument& file) { file.setString(u"CONFIG_BDPV", u"nom utilisateur", "moi"); },
        [](IniDocument& file) { file.setString(u"CONFIG_COSM", u"feed", "12"); },
        [](IniDocument& file) { file.setString(u"CONFIG_PRG", u"nom_cpt1", "Maison"); },
        [](IniDocument& file) { file.setString(u"CONFIG_COSM", u"key", ""); },
    };
    // The starting file is rewritten before each pass, so both passes must end on identical bytes.
    for (const bool oneBatch : {true, false}) {
        SCOPED_TRACE(oneBatch ? "one batch" : "one write per key");
        putFileBytes(path(), "; kept comment\n"
                             "[CONFIG_PRG]\n"
                             "periode_enr=5\n"
                             "NOM_CPT1 = EDF\n"
                             "\n"
                             "[CONFIG_BDPV]\n"
                             "BDPV actif=0\n");
        IniFile ini(path());
        if (oneBatch) {
            ini.update([&](IniDocument& file) {
                for (const auto& write : writes)
                    write(file);
            });
        } else {
            for (const auto& write : writes)
                ini.update(write);
        }
        // periode_enr keeps its spelling and only its value changes. NOM_CPT1 = EDF is rewritten
        // without blanks around '='. A new key goes after the section's last key, before its blank
        // line, and a new section goes at the end. LF becomes CR LF, and the comment line stays.
        EXPECT_EQ(fileBytes(path()), QByteArray("; kept comment\r\n"
                                                "[CONFIG_PRG]\r\n"
                                                "periode_enr=-1234567\r\n"
                                                "NOM_CPT1=Maison\r\n"
                                                "NOM_CPT2=Solaire\r\n"
                                                "\r\n"
                                                "[CONFIG_BDPV]\r\n"
                                                "BDPV actif=0\r\n"
                                                "nom utilisateur=moi\r\n"
                                                "[CONFIG_COSM]\r\n"
                                                "feed=12\r\n"
                                                "key=\r\n"));
        EXPECT_EQ(ini.read().readInteger(u"CONFIG_PRG", u"PERIODE_ENR", 0), -1234567);
    }
}

// Each value would lose leading or trailing blanks or its quotes if stored bare. So the writer
// quotes it, and every value must read back unchanged, the empty one included.
TEST_F(IniFileTest, ValuesThatReadingWouldChangeAreWrittenQuotedSoTheyReadBackAsWritten) {
    IniFile ini(path());
    const QString values[] = {" 815", " ", "x\t", "\"x\"", "'y'", "\"", "a\"", "", "plain"};
    for (const QString& value : values) {
        ini.update([&](IniDocument& file) { file.setString(u"S", u"K", value); });
        EXPECT_EQ(ini.read().readString(u"S", u"K", "missing"), value);
    }
    ini.update([](IniDocument& file) { file.setString(u"S", u"K", " 815"); });
    // " 815" ends up stored inside double quotes.
    EXPECT_EQ(fileBytes(path()), QByteArray("[S]\r\nK=\" 815\"\r\n"));
}

// Every CR and every LF in the value is written as a blank, so CR LF gives two blanks. The text
// after the break stays inside ENTETE and never becomes a key TABLEAU VIDE.
TEST_F(IniFileTest, ALineBreakInAValueCannotStartAnotherKey) {
    IniFile ini(path());
    ini.update([](IniDocument& file) {
        file.setString(u"CONFIG_MAIL", u"ENTETE", QStringLiteral("a\r\nTABLEAU VIDE=NON\nb"));
    });
    EXPECT_FALSE(ini.read().hasKey(u"CONFIG_MAIL", u"TABLEAU VIDE"));
    EXPECT_EQ(ini.read().readString(u"CONFIG_MAIL", u"ENTETE", {}), "a  TABLEAU VIDE=NON b");
}

// The size limit is 4 bytes above the old content, too little for the added NOM_CPT2 line, so the
// update must throw. The error carries the path and its message starts with "path: ". The old
// bytes remain, and no second file is left in the folder.
TEST_F(IniFileTest, AnInterruptedWriteLeavesThePreviousContentAndNamesTheFile) {
    const QByteArray previous = "[CONFIG_PRG]\r\nNOM_CPT1=EDF\r\n";
    putFileBytes(path(), previous);
    IniFile ini(path());
    try {
        const FileSizeLimit limit(previous.size() + 4);
        ini.update(
            [](IniDocument& file) { file.setString(u"CONFIG_PRG", u"NOM_CPT2", "Solaire"); });
        FAIL() << "the write succeeded";
    } catch (const FileError& error) {
        EXPECT_EQ(error.path(), path());
        EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith(path() + ": ")) << error.what();
        EXPECT_FALSE(error.reason().isEmpty());
    }
    EXPECT_EQ(fileBytes(path()), previous);
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{"settings.ini"});
}

// An exception thrown by the edit passes out of update, and the change made before it is never
// written.
TEST_F(IniFileTest, AnEditThatThrowsLeavesTheFileAsItWas) {
    const QByteArray previous = "[CONFIG_PRG]\r\nNOM_CPT1=EDF\r\n";
    putFileBytes(path(), previous);
    EXPECT_THROW(IniFile(path()).update([&](IniDocument& file) {
        file.setString(u"CONFIG_PRG", u"NOM_CPT1", "Maison");
        throw FileError(path(), "refused");
    }),
                 FileError);
    EXPECT_EQ(fileBytes(path()), previous);
}

// A path inside a folder that does not exist fails on writing, and a folder posing as the file
// fails on reading. Each raises a FileError with that path.
TEST_F(IniFileTest, FilesThatCannotBeReadOrWrittenRaiseAnErrorNamingThem) {
    IniFile inMissingFolder(dir_.filePath("missing/settings.ini"));
    EXPECT_THROW(inMissingFolder.update([](IniDocument& file) { file.setString(u"A", u"B", "c"); }),
                 FileError);

    QDir(dir_.path()).mkdir("folder.ini");
    IniFile folder(path("folder.ini"));
    try {
        folder.read();
        FAIL() << "a folder was read as a file";
    } catch (const FileError& error) {
        EXPECT_EQ(error.path(), path("folder.ini"));
    }
}

// A pipe would block the open, a device would be read without end: neither
// is opened for reading, nor is a file too large to be settings.
TEST_F(IniFileTest, OnlyRegularFilesOfAtMostTheBoundAreRead) {
    putFileBytes(path("plain.ini"), "[S]\r\nK=v\r\n");
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.ini")).constData(), 0600), 0);
    // The link to /dev/zero stands for a device, and the link to plain.ini shows that links to
    // regular files are followed.
    ASSERT_TRUE(QFile::link("/dev/zero", path("zero.ini")));
    ASSERT_TRUE(QFile::link(path("plain.ini"), path("link.ini")));
    QDir(dir_.path()).mkdir("folder.ini");
    QFile large(path("large.ini"));
    // large.ini is one byte over kMaxFileSize and bound.ini is exactly that size. bound.ini holds
    // no K in [S], so it reads as an empty value.
    ASSERT_TRUE(large.open(QIODevice::WriteOnly) && large.resize(IniFile::kMaxFileSize + 1));
    large.close();
    QFile bound(path("bound.ini"));
    ASSERT_TRUE(bound.open(QIODevice::WriteOnly) && bound.resize(IniFile::kMaxFileSize));
    bound.close();

    const struct {
        const char* name;
        const char* reason; // nothing when the file is read
        const char* value;  // of K in [S] when the file is read
    } cases[] = {
        {"plain.ini", nullptr, "v"},
        {"link.ini", nullptr, "v"},
        {"bound.ini", nullptr, ""},
        {"pipe.ini", "n'est pas un fichier ordinaire (un tube nommé)", nullptr},
        {"zero.ini", "n'est pas un fichier ordinaire (un périphérique)", nullptr},
        {"folder.ini", "n'est pas un fichier ordinaire (un dossier)", nullptr},
        {"large.ini", "contient 16777217 octets, plus que les 16777216 octets", nullptr},
    };
    // A case with a reason must throw a FileError for that path whose reason starts with that
    // text. A case without one must read, and K must have the given value.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            const IniDocument document = IniFile(path(c.name)).read();
            ASSERT_EQ(c.reason, nullptr) << "the file was read";
            EXPECT_EQ(document.readString(u"S", u"K", {}), c.value);
        } catch (const FileError& error) {
            ASSERT_NE(c.reason, nullptr) << error.what();
            EXPECT_EQ(error.path(), path(c.name));
            EXPECT_TRUE(error.reason().startsWith(QString::fromUtf8(c.reason))) << error.what();
        }
    }
}
