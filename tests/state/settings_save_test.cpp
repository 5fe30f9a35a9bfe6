// Settings saves on a disk that fails: a flush that answers EIO, a folder
// that cannot be synced, a kill between the write and the rename.

#include "platform/base/file_error.h"
#include "state/settings_files.h"
#include "tests/support/files.h"
#include "tests/support/scoped_env.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

class SettingsSaveTest : public ::testing::Test {
protected:
    QStringList folderEntries(const QString& folder) const {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    void saveRecordPeriod(int32_t periode) {
        settings_.periode_enr = periode;
        files_.saveGeneralSettings(settings_);
    }

    QTemporaryDir program_;
    QTemporaryDir config_;
    StoredSecrets secrets_{config_.path()};
    SettingsFiles files_{program_.path() + u'/', secrets_};
    Settings settings_;
};

// The flush of the new text, or of the folder after the rename, answers EIO:
// the save is reported, and its text says what the file holds. A failed
// flush of the text keeps the old file and leaves no temporary file; a
// failed flush of the folder leaves the new settings in place.
TEST_F(SettingsSaveTest, ASaveWhoseFlushFailsIsReported) {
    saveRecordPeriod(3);
    const QByteArray previous = fileBytes(files_.teleinfoPath());
    {
        const ScopedEnv failing("TEST_FAILING_SYNC", ".teleinfo_cfg.ini.");
        try {
            saveRecordPeriod(5);
            ADD_FAILURE() << "the file's flush was not reported";
        } catch (const FileError& error) {
            EXPECT_TRUE(error.reason().endsWith("; le fichier garde ses réglages précédents"))
                << error.what();
        }
    }
    EXPECT_EQ(fileBytes(files_.teleinfoPath()), previous);
    EXPECT_EQ(folderEntries(program_.path()), QStringList{"teleinfo_cfg.ini"});

    {
        const ScopedEnv failing("TEST_FAILING_SYNC",
                                QFileInfo(program_.path()).fileName().toLocal8Bit());
        try {
            saveRecordPeriod(5);
            ADD_FAILURE() << "the folder's flush was not reported";
        } catch (const FileError& error) {
            EXPECT_EQ(error.path(), files_.teleinfoPath());
            EXPECT_TRUE(error.reason().startsWith(
                "les nouveaux réglages sont en place mais pourraient ne pas survivre à une "
                "coupure de courant (synchronisation du dossier : "))
                << error.what();
            EXPECT_FALSE(error.reason().contains("précédents")) << error.what();
        }
    }
    EXPECT_TRUE(fileBytes(files_.teleinfoPath()).contains("PERIODE_ENR=5\r\n"));
    saveRecordPeriod(6);
    EXPECT_TRUE(fileBytes(files_.teleinfoPath()).contains("PERIODE_ENR=6\r\n"));
}

// A run killed at the rename leaves its temporary file; the next start
// removes it, and the temporary files that record writes left, but no
// other file, however like them its name, and reads the old settings.
TEST_F(SettingsSaveTest, TemporaryFilesOfAKilledRunAreRemovedAtStart) {
    QTemporaryDir records;
    settings_.repertoir_enr = records.path();
    saveRecordPeriod(3);
    const QByteArray previous = fileBytes(files_.teleinfoPath());
    EXPECT_EXIT(
        {
            qputenv("TEST_KILL_AT_RENAME", "teleinfo_cfg.ini");
            saveRecordPeriod(5);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    const QStringList leftBehind = folderEntries(program_.path());
    ASSERT_EQ(leftBehind.size(), 2) << leftBehind.join(u' ').toStdString();
    EXPECT_TRUE(leftBehind[0].startsWith(".teleinfo_cfg.ini.dorvanel-tmp-"));

    ASSERT_TRUE(QDir(records.path()).mkdir("prod"));
    const QStringList recordLeftovers = {".2012teleinfo.csv.dorvanel-tmp-a1B2c3",
                                         "prod/.prod.csv.dorvanel-tmp-XyZ789"};
    const QStringList others = {".export.csv.cafe",
                                ".mes-mesures.csv.1",
                                "prod/.prod.csv.0badf00d",
                                ".2012teleinfo.csv.dorvanel-tmp-a1B2c3.bak",
                                ".notes.txt.dorvanel-tmp-a1B2c3",
                                "teleinfo.csv.dorvanel-tmp-a1B2c3"};
    for (const QString& name : recordLeftovers + others)
        putFileBytes(records.filePath(name), "x");
    const QStringList programFiles = {".alertes_mails.ini.1", ".teleinfo_cfg.ini.1"};
    for (const QString& name : programFiles + QStringList{".alertes_mails.ini.dorvanel-tmp-000000"})
        putFileBytes(program_.filePath(name), "x");

    Settings loaded;
    TextGrid prog(17, 1);
    TextGrid datastream(5, 1);
    EXPECT_TRUE(files_.lecture_config(loaded, prog, datastream).isEmpty());
    EXPECT_EQ(loaded.periode_enr, 3);
    EXPECT_EQ(fileBytes(files_.teleinfoPath()), previous);
    EXPECT_EQ(folderEntries(program_.path()), programFiles + QStringList{"teleinfo_cfg.ini"});
    for (const QString& name : recordLeftovers)
        EXPECT_FALSE(QFile::exists(records.filePath(name))) << name.toStdString();
    for (const QString& name : others)
        EXPECT_TRUE(QFile::exists(records.filePath(name))) << name.toStdString();
}

} // namespace
