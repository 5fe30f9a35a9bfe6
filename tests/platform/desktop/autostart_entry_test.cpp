#include "platform/desktop/autostart_entry.h"

#include "tests/support/files.h"
#include "tests/support/scoped_env.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The user's configuration and home folders in a folder of the test's own.
class AutostartTest : public ::testing::Test {
protected:
    QString entryPath() const {
        return home.filePath(QStringLiteral("config/autostart/App.desktop"));
    }

    QTemporaryDir home;
    ScopedEnv homeVariable{"HOME", home.path().toUtf8()};
    ScopedEnv configVariable{"XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8()};
};

TEST_F(AutostartTest, TheFolderFollowsXdgConfigHomeElseTheHomesConfigFolder) {
    EXPECT_EQ(autostart::folder(), home.filePath(QStringLiteral("config/autostart")));
    for (const QByteArray& unusable : {QByteArray(), QByteArray("relative/config")}) {
        qputenv("XDG_CONFIG_HOME", unusable);
        EXPECT_EQ(autostart::folder(), home.filePath(QStringLiteral(".config/autostart")))
            << unusable.constData();
    }
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(autostart::folder(), home.filePath(QStringLiteral(".config/autostart")));
}

struct ExecCase {
    const char* program;
    const char* argument;
    const char* exec; // as the entry file holds it
};

TEST(AutostartExec, TheProgramIsQuotedAndEscapedAsTheDesktopEntryFormatAsks) {
    const ExecCase cases[] = {
        {"/opt/dorvanel/Dorvanel", "start", R"("/opt/dorvanel/Dorvanel" start)"},
        {"/home/u/Mes programmes/Dorvanel", "start", R"("/home/u/Mes programmes/Dorvanel" start)"},
        {"/home/u/l'été/Dorvanel", "start", R"("/home/u/l'été/Dorvanel" start)"},
        // Inside quotes ", `, $ and \ take a backslash, and every backslash
        // of the value is then doubled.
        {R"(/a"b/D)", "start", R"("/a\\"b/D" start)"},
        {"/a`b$HOME/D", "start", R"("/a\\`b\\$HOME/D" start)"},
        {R"(/a\b/D)", "start", R"("/a\\\\b/D" start)"},
        {"/100%/D", "start", R"("/100%%/D" start)"},
        {"/a\tb/D", "start", R"("/a\tb/D" start)"},
        // An argument is quoted only when it needs to be.
        {"/D", "deux mots", R"("/D" "deux mots")"},
        {"/D", "", R"("/D" "")"},
    };
    for (const ExecCase& c : cases)
        EXPECT_EQ(
            autostart::execLine(QString::fromUtf8(c.program), {QString::fromUtf8(c.argument)}),
            QString::fromUtf8(c.exec))
            << c.program;
}

TEST_F(AutostartTest, AnEntryIsWrittenReplacedAndRemovedOnce) {
    EXPECT_EQ(autostart::remove(QStringLiteral("App")), autostart::Removal::NoFolder);

    // TryExec holds the bare path (a string value, not a command line).
    const QByteArray expected = "[Desktop Entry]\nType=Application\nName=App\n"
                                "TryExec=/opt/mon app/App\n"
                                "Exec=\"/opt/mon app/App\" start\n";
    for (int save = 0; save < 2; ++save) {
        ASSERT_TRUE(autostart::write(QStringLiteral("App"), QStringLiteral("/opt/mon app/App"),
                                     {QStringLiteral("start")}));
        EXPECT_EQ(fileBytes(entryPath()), expected);
    }
    EXPECT_EQ(QDir(home.filePath(QStringLiteral("config/autostart"))).entryList(QDir::Files),
              QStringList{QStringLiteral("App.desktop")});

    EXPECT_EQ(autostart::remove(QStringLiteral("App")), autostart::Removal::Removed);
    EXPECT_FALSE(QFile::exists(entryPath()));
    EXPECT_EQ(autostart::remove(QStringLiteral("App")), autostart::Removal::Failed);
}

TEST_F(AutostartTest, AnEntryThatCannotBeWrittenIsReported) {
    // The configuration folder is a file: no folder can be made in it.
    putFileBytes(home.filePath(QStringLiteral("config")), "x");
    EXPECT_FALSE(autostart::write(QStringLiteral("App"), QStringLiteral("/opt/app/App"), {}));
    EXPECT_EQ(autostart::remove(QStringLiteral("App")), autostart::Removal::NoFolder);

    // An entry in the way that is not a file.
    QFile::remove(home.filePath(QStringLiteral("config")));
    ASSERT_TRUE(QDir().mkpath(entryPath()));
    EXPECT_FALSE(autostart::write(QStringLiteral("App"), QStringLiteral("/opt/app/App"), {}));
    EXPECT_EQ(autostart::remove(QStringLiteral("App")), autostart::Removal::Failed);
}

} // namespace
