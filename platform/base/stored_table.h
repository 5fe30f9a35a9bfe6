#pragma once

#include "platform/base/ini_file.h"
#include "platform/base/text_grid.h"

// A grid kept in an INI file: [GENERAL] holds "COLCOUNT" and "ROWCOUNT"; each
// column has a section named by its number ("0", "1", ...) holding one key
// per non-empty cell, named by the row number. The owner's settings section
// holds the flag "TABLEAU VIDE": "OUI" when cell (0, 0) is empty, else "NON".
namespace stored_table {

// Reads the table into the grid, which takes the stored counts (with its own
// counts as defaults for values that are not integers) and a text for every
// cell, empty where no key exists. When [GENERAL] lacks either count, nothing
// is read, the grid stays as it is, and the result is false. Counts of more
// than a million cells raise FileError and leave the grid as it is.
bool read(const IniDocument& file, TextGrid& grid);

// Writes the counts, the flag into ownerSection, then the cells. The column
// sections lose every key of an earlier save before the cells are written, so
// the table reads back as the grid is.
void write(IniDocument& file, const TextGrid& grid, QStringView ownerSection);

} // namespace stored_table
