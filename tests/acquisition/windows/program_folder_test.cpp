#include "acquisition/windows/program_environment.h"

#include <gtest/gtest.h>

namespace {

struct FolderCase {
    const char* variable;
    const char* executable;
    bool writable;
    const char* data;
    const char* folder;
};

} // namespace

TEST(ProgramFolder, VariableThenWritableProgramFolderThenUserDataFolder) {
    const FolderCase cases[] = {
        // The variable wins over everything.
        {"/srv/teleinfo", "/opt/dorvanel", true, "/home/u/.local/share", "/srv/teleinfo/"},
        {"/srv/teleinfo/", "/usr/bin", false, "/home/u/.local/share", "/srv/teleinfo/"},
        // A build tree or a folder copied by hand keeps everything beside the program.
        {"", "/home/u/build/bin", true, "/home/u/.local/share", "/home/u/build/bin/"},
        // An installed program keeps its files in the user's data folder.
        {"", "/usr/bin", false, "/home/u/.local/share", "/home/u/.local/share/Dorvanel/"},
        {"", "/usr/bin", false, "/data/xdg/", "/data/xdg/Dorvanel/"},
    };
    for (const FolderCase& c : cases)
        EXPECT_EQ(choix_dossier_programme(QString::fromUtf8(c.variable),
                                          QString::fromUtf8(c.executable), c.writable,
                                          QString::fromUtf8(c.data)),
                  QString::fromUtf8(c.folder))
            << c.variable << " | " << c.executable << " | " << c.writable;
}
