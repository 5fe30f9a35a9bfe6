/*
 * Tests how a TextGrid is saved in and read from an IniDocument. write puts the column and row
 * counts under [GENERAL] and a TABLEAU VIDE flag in the owner's section. Each column's non-empty
 * cells go into a section named by the column number, keyed by row number. read takes the counts,
 * resizes the grid and sets every cell. It returns false and leaves the grid alone when either
 * count key is missing.
 */
#include "platform/base/stored_table.h"

#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

class StoredTableTest : public ::testing::Test {
protected:
    IniDocument stored(const QByteArray& text) const { return IniDocument("t.ini", text); }

    IniDocument file_;
};

// The column count comes from the first row, so rows must not be empty.
TextGrid gridOf(const QList<QStringList>& rows) {
    TextGrid grid(int(rows.front().size()), int(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        for (int col = 0; col < rows[row].size(); ++col)
            grid.setCell(col, row, rows[row][col]);
    }
    return grid;
}

} // namespace

// "a" at column 0 row 0 goes to [0] key 0, and "d" at row 1 goes to key 1. Empty cells get no key,
// so [1] holds only row 1 and [2] only row 0.
TEST_F(StoredTableTest, WritesCountsFlagThenNonEmptyCellsColumnAfterColumn) {
    stored_table::write(file_, gridOf({{"a", "", "c"}, {"d", "e", ""}}), u"CONFIG_MAIL");
    EXPECT_EQ(file_.toBytes(), QByteArray("[GENERAL]\r\nCOLCOUNT=3\r\nROWCOUNT=2\r\n"
                                          "[CONFIG_MAIL]\r\nTABLEAU VIDE=NON\r\n"
                                          "[0]\r\n0=a\r\n1=d\r\n"
                                          "[1]\r\n1=e\r\n"
                                          "[2]\r\n0=c\r\n"));
}

// Only an empty first cell gives OUI; a blank is not empty, so " " gives NON.
TEST_F(StoredTableTest, TheFlagIsOuiExactlyWhenTheFirstCellIsEmpty) {
    stored_table::write(file_, gridOf({{"", "b"}}), u"CONFIG_COSM");
    EXPECT_EQ(file_.readString(u"CONFIG_COSM", u"TABLEAU VIDE", {}), "OUI");
    stored_table::write(file_, gridOf({{" ", ""}}), u"CONFIG_COSM");
    EXPECT_EQ(file_.readString(u"CONFIG_COSM", u"TABLEAU VIDE", {}), "NON");
}

// The second save drops keys from the first. The emptied r0c1 and the removed row's r1c cells
// disappear. Reading into a 17-column grid gives back the new 3 by 2 grid, blank included.
TEST_F(StoredTableTest, ReadsBackExactlyAsSavedAfterACellIsEmptiedAndARowRemoved) {
    TextGrid grid =
        gridOf({{"r0c0", "r0c1", "r0c2"}, {"r1c0", "r1c1", "r1c2"}, {"r2c0", "r2c1", "r2c2"}});
    stored_table::write(file_, grid, u"CONFIG_MAIL");

    grid.setCell(1, 0, "");
    grid.setCell(2, 2, " "); // the blank of an after-delay alert's state column
    grid.removeRow(1);
    stored_table::write(file_, grid, u"CONFIG_MAIL");

    TextGrid readBack(17, 1);
    readBack.setCell(5, 0, "earlier content");
    ASSERT_TRUE(stored_table::read(file_, readBack));
    EXPECT_EQ(readBack, grid);
    EXPECT_FALSE(file_.toBytes().contains("r1c")) << file_.toBytes().constData();
    EXPECT_FALSE(file_.toBytes().contains("r0c1"));
}

TEST_F(StoredTableTest, SavingLeavesTheOwnersOtherKeysAndOtherSectionsAlone) {
    file_.setString(u"CONFIG_MAIL", u"ACTIF", "1");
    file_.setString(u"CONFIG_ALERTE", u"REACTIVATION", "60");
    stored_table::write(file_, gridOf({{"a"}}), u"CONFIG_MAIL");
    EXPECT_EQ(file_.readString(u"CONFIG_MAIL", u"ACTIF", {}), "1");
    EXPECT_EQ(file_.readString(u"CONFIG_ALERTE", u"REACTIVATION", {}), "60");
}

// Without both COLCOUNT and ROWCOUNT, read fails and the grid keeps its 17 columns and its cell.
TEST_F(StoredTableTest, ATableWithoutBothCountsIsNotRead) {
    for (const QByteArray& text :
         {QByteArray("[0]\r\n0=x\r\n"), QByteArray("[GENERAL]\r\nCOLCOUNT=1\r\n[0]\r\n0=x\r\n"),
          QByteArray("[GENERAL]\r\nROWCOUNT=1\r\n[0]\r\n0=x\r\n")}) {
        TextGrid grid(17, 1);
        grid.setCell(0, 0, "kept");
        EXPECT_FALSE(stored_table::read(stored(text), grid)) << text.constData();
        EXPECT_EQ(grid.cell(0, 0), "kept");
        EXPECT_EQ(grid.colCount(), 17);
    }
}

// Counts of zero or less become one, so only [0] key 0 is read. Non-integer counts keep the grid's
// own size, 5 by 2 here, so [4] key 1 lands in its last cell.
TEST_F(StoredTableTest, CountsBelowOneGiveOneAndCountsThatAreNotIntegersKeepTheGrids) {
    TextGrid grid(5, 2);
    ASSERT_TRUE(stored_table::read(stored("[GENERAL]\r\nCOLCOUNT=0\r\nROWCOUNT=-3\r\n"
                                          "[0]\r\n0=only\r\n1=beyond ROWCOUNT\r\n[1]\r\n0=x\r\n"),
                                   grid));
    EXPECT_EQ(grid, gridOf({{"only"}}));

    TextGrid kept(5, 2);
    ASSERT_TRUE(stored_table::read(stored("[GENERAL]\r\nCOLCOUNT=five\r\nROWCOUNT=\r\n"
                                          "[4]\r\n1=last\r\n"),
                                   kept));
    EXPECT_EQ(kept.colCount(), 5);
    EXPECT_EQ(kept.rowCount(), 2);
    EXPECT_EQ(kept.cell(4, 1), "last");
}

// Cells with no key are set empty, so the old values are cleared.
TEST_F(StoredTableTest, EveryCellOfTheReadGridIsSetSoNothingEarlierRemains) {
    TextGrid grid(2, 2);
    grid.setCell(0, 0, "old");
    grid.setCell(1, 1, "old");
    ASSERT_TRUE(stored_table::read(stored("[GENERAL]\r\nCOLCOUNT=2\r\nROWCOUNT=2\r\n"
                                          "[1]\r\n0=new\r\n"),
                                   grid));
    EXPECT_EQ(grid, gridOf({{"", "new"}, {"", ""}}));
}

// Key "r" holds row r as the writer names it; a name written otherwise is
// another key, and of two keys of one name the first counts.
TEST_F(StoredTableTest, EachCellIsTheFirstKeyNamedByItsRowNumber) {
    TextGrid grid(2, 3);
    ASSERT_TRUE(stored_table::read(stored("[GENERAL]\r\nCOLCOUNT=2\r\nROWCOUNT=3\r\n"
                                          "[0]\r\n1=first\r\n1=second\r\n01=leading zero\r\n"
                                          "+2=sign\r\n 2 = blanks \r\nx=other\r\n5=beyond\r\n"
                                          "[1]\r\n0=\r\n0=after an empty one\r\n"
                                          "[1]\r\n2=second section of the name\r\n"),
                                   grid));
    // In column 0, the first key 1 fills row 1, and " 2 " is trimmed to key 2, while 01 and +2
    // name no row. In column 1, the empty first 0 wins, and the second [1] section is not read.
    EXPECT_EQ(grid, gridOf({{"", ""}, {"first", ""}, {"blanks", ""}}));
}
