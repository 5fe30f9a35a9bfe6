// Cost of the settings files: a dialog's save and the start-up's load, with
// alert tables from the dialog's usual size up to the largest one the loader
// accepts (58,823 rows of 17 columns, about 10 MB).
#include "state/settings_files.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kAlertColumns = 17;

// Cell texts of the kind the alert dialog stores.
QString cellText(int col, int row) {
    static const char* const kTexts[] = {"1", "IINST", ">", "30", "Alerte", "0", "HC", "PAPP"};
    return QString::fromLatin1(kTexts[(col + row) % std::size(kTexts)]);
}

TextGrid alertGrid(int rows) {
    TextGrid grid(kAlertColumns, rows);
    for (int col = 0; col < kAlertColumns; ++col) {
        for (int row = 0; row < rows; ++row)
            grid.setCell(col, row, cellText(col, row));
    }
    return grid;
}

// The file a save of the grid writes, built directly so that the size of the
// table does not depend on the speed of the save.
QByteArray alertFile(int rows) {
    QByteArray text =
        "[CONFIG_MAIL]\r\nACTIF=1\r\nSMTP=smtp.example.org\r\nTABLEAU VIDE=NON\r\n"
        "[CONFIG_ALERTE]\r\nREACTIVATION=60\r\n[GENERAL]\r\nCOLCOUNT=17\r\nROWCOUNT=" +
        QByteArray::number(rows) + "\r\n";
    for (int col = 0; col < kAlertColumns; ++col) {
        text += "[" + QByteArray::number(col) + "]\r\n";
        for (int row = 0; row < rows; ++row)
            text += QByteArray::number(row) + '=' + cellText(col, row).toLatin1() + "\r\n";
    }
    return text;
}

struct Folders {
    QTemporaryDir program;
    QTemporaryDir config;
    StoredSecrets secrets{config.path()};
    SettingsFiles files{program.path(), secrets};
};

void BM_LoadAlertTable(benchmark::State& state) {
    const int rows = int(state.range(0));
    Folders folders;
    const QByteArray content = alertFile(rows);
    QFile file(folders.files.alertesPath());
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
        state.SkipWithError("the settings file cannot be written");
        return;
    }
    file.close();
    for (auto _ : state) {
        Settings settings;
        TextGrid prog(kAlertColumns, 1);
        TextGrid datastream(5, 1);
        const QStringList problems = folders.files.lecture_config(settings, prog, datastream);
        if (!problems.isEmpty() || prog.rowCount() != rows) {
            state.SkipWithError("the table did not load");
            return;
        }
        benchmark::DoNotOptimize(prog);
    }
    state.counters["file_MB"] = double(content.size()) / 1e6;
}

void BM_SaveAlertSettings(benchmark::State& state) {
    const int rows = int(state.range(0));
    Folders folders;
    Settings settings;
    settings.mail_actif = 1;
    settings.mail_smtp = QStringLiteral("smtp.example.org");
    settings.mail_password = QStringLiteral("mot de passe");
    const TextGrid grid = alertGrid(rows);
    for (auto _ : state)
        folders.files.saveAlertSettings(settings, grid);
}

BENCHMARK(BM_LoadAlertTable)->Arg(20)->Arg(1000)->Arg(58823)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveAlertSettings)->Arg(20)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
