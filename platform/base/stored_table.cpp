#include "platform/base/stored_table.h"

#include "platform/base/file_error.h"
#include "platform/base/int_text.h"

#include <vector>

namespace stored_table {
namespace {

const QString kGeneral = QStringLiteral("GENERAL");
const QString kColCount = QStringLiteral("COLCOUNT");
const QString kRowCount = QStringLiteral("ROWCOUNT");
const QString kEmptyFlag = QStringLiteral("TABLEAU VIDE");
// More cells than the program's tables ever hold; only a hand-edited file
// gets there, and reading it would exhaust the memory.
constexpr qint64 kMaxCells = 1000000;

// The row that a key names: row r is written as QString::number(r).
std::optional<int32_t> rowNamed(QStringView name) {
    const bool plainDigits = !name.isEmpty() && name.front() >= u'0' && name.front() <= u'9' &&
                             (name.size() == 1 || name.front() != u'0');
    return plainDigits ? parseInt32(name) : std::nullopt;
}

} // namespace

// The column sections are walked rather than searched key by key, so that a
// large table reads in one pass over its lines.
bool read(const IniDocument& file, TextGrid& grid) {
    if (!file.hasKey(kGeneral, kColCount) || !file.hasKey(kGeneral, kRowCount))
        return false;
    const int colCount = qMax(1, file.readInteger(kGeneral, kColCount, grid.colCount()));
    const int rowCount = qMax(1, file.readInteger(kGeneral, kRowCount, grid.rowCount()));
    if (qint64(colCount) * rowCount > kMaxCells)
        throw FileError(file.path(), QStringLiteral("tableau trop grand (COLCOUNT %1, ROWCOUNT %2)")
                                         .arg(colCount)
                                         .arg(rowCount));
    grid = TextGrid(colCount, rowCount);
    for (int col = 0; col < colCount; ++col) {
        std::vector<bool> seen(static_cast<size_t>(rowCount));
        file.forEachKey(QString::number(col), [&](QStringView name, const QString& value) {
            const std::optional<int32_t> row = rowNamed(name);
            if (row && *row < rowCount && !seen[size_t(*row)]) {
                seen[size_t(*row)] = true;
                grid.setCell(col, *row, value);
            }
        });
    }
    return true;
}

void write(IniDocument& file, const TextGrid& grid, QStringView ownerSection) {
    file.setInteger(kGeneral, kColCount, grid.colCount());
    file.setInteger(kGeneral, kRowCount, grid.rowCount());
    file.setString(ownerSection, kEmptyFlag,
                   grid.cell(0, 0).isEmpty() ? QStringLiteral("OUI") : QStringLiteral("NON"));
    for (int col = 0; col < grid.colCount(); ++col)
        file.clearKeys(QString::number(col));
    for (int col = 0; col < grid.colCount(); ++col) {
        for (int row = 0; row < grid.rowCount(); ++row) {
            const QString text = grid.cell(col, row);
            if (!text.isEmpty())
                file.setString(QString::number(col), QString::number(row), text);
        }
    }
}

} // namespace stored_table
