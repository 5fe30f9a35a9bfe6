/*
 * Stores a TextGrid in an INI document: its sizes under GENERAL, each cell under its column
 * number's section and its row number's key.
 */
#include "platform/stored_table.h"

namespace stored_table {
namespace {

const QString kGeneral = QStringLiteral("GENERAL");
const QString kColCount = QStringLiteral("COLCOUNT");
const QString kRowCount = QStringLiteral("ROWCOUNT");
const QString kEmptyFlag = QStringLiteral("TABLEAU VIDE");

} // namespace

bool read(const IniDocument& file, TextGrid& grid) {
    // Without both sizes the grid is left untouched and false tells the caller.
    if (!file.hasKey(kGeneral, kColCount) || !file.hasKey(kGeneral, kRowCount))
        return false;
    grid.setColCount(file.readInteger(kGeneral, kColCount, grid.colCount()));
    grid.setRowCount(file.readInteger(kGeneral, kRowCount, grid.rowCount()));
    for (int col = 0; col < grid.colCount(); ++col) {
        for (int row = 0; row < grid.rowCount(); ++row)
            grid.setCell(col, row, file.readString(QString::number(col), QString::number(row), {}));
    }
    return true;
}

void write(IniFile& file, const TextGrid& grid, QStringView ownerSection) {
    file.writeInteger(kGeneral, kColCount, grid.colCount());
    file.writeInteger(kGeneral, kRowCount, grid.rowCount());
    // OUI when the first cell is empty, NON otherwise, under the owner's section rather than
    // GENERAL.
    file.writeString(ownerSection, kEmptyFlag,
                     grid.cell(0, 0).isEmpty() ? QStringLiteral("OUI") : QStringLiteral("NON"));

    // Clearing the columns' keys first keeps a cell emptied since the last write from being read
    // back.
    IniDocument cleared = file.read();
    for (int col = 0; col < grid.colCount(); ++col)
        cleared.clearKeys(QString::number(col));
    file.replace(cleared);

    for (int col = 0; col < grid.colCount(); ++col) {
        for (int row = 0; row < grid.rowCount(); ++row) {
            const QString text = grid.cell(col, row);
            // Empty cells are not written; read gets an empty default for them.
            if (!text.isEmpty())
                file.writeString(QString::number(col), QString::number(row), text);
        }
    }
}

} // namespace stored_table
