#include "platform/base/stored_table.h"

#include "platform/base/file_error.h"

namespace stored_table {
namespace {

const QString kGeneral = QStringLiteral("GENERAL");
const QString kColCount = QStringLiteral("COLCOUNT");
const QString kRowCount = QStringLiteral("ROWCOUNT");
const QString kEmptyFlag = QStringLiteral("TABLEAU VIDE");
// More cells than the program's tables ever hold; only a hand-edited file
// gets there, and reading it would exhaust the memory.
constexpr qint64 kMaxCells = 1000000;

} // namespace

bool read(const IniDocument& file, TextGrid& grid) {
    if (!file.hasKey(kGeneral, kColCount) || !file.hasKey(kGeneral, kRowCount))
        return false;
    const int colCount = qMax(1, file.readInteger(kGeneral, kColCount, grid.colCount()));
    const int rowCount = qMax(1, file.readInteger(kGeneral, kRowCount, grid.rowCount()));
    if (qint64(colCount) * rowCount > kMaxCells)
        throw FileError(file.path(), QStringLiteral("tableau trop grand (COLCOUNT %1, ROWCOUNT %2)")
                                         .arg(colCount)
                                         .arg(rowCount));
    grid.setColCount(colCount);
    grid.setRowCount(rowCount);
    for (int col = 0; col < grid.colCount(); ++col) {
        for (int row = 0; row < grid.rowCount(); ++row)
            grid.setCell(col, row, file.readString(QString::number(col), QString::number(row), {}));
    }
    return true;
}

void write(IniFile& file, const TextGrid& grid, QStringView ownerSection) {
    file.writeInteger(kGeneral, kColCount, grid.colCount());
    file.writeInteger(kGeneral, kRowCount, grid.rowCount());
    file.writeString(ownerSection, kEmptyFlag,
                     grid.cell(0, 0).isEmpty() ? QStringLiteral("OUI") : QStringLiteral("NON"));

    IniDocument cleared = file.read();
    for (int col = 0; col < grid.colCount(); ++col)
        cleared.clearKeys(QString::number(col));
    file.replace(cleared);

    for (int col = 0; col < grid.colCount(); ++col) {
        for (int row = 0; row < grid.rowCount(); ++row) {
            const QString text = grid.cell(col, row);
            if (!text.isEmpty())
                file.writeString(QString::number(col), QString::number(row), text);
        }
    }
}

} // namespace stored_table
