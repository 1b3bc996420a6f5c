/*
 * Checks FacePickerGrid arithmetic: each cell is the picture plus 6 pixels. Fifty 20-pixel faces
 * in ten columns therefore make 5 rows of 26-pixel cells, 260 by 130, and points past the last
 * picture give -1.
 */
#include "ui/widgets/face_picker_grid_model.h"

#include <gtest/gtest.h>

TEST(FacePickerGrid, FiftyFacesInTenColumns) {
    FacePickerGrid grid(50, 20, 20, 10);
    EXPECT_EQ(grid.cellWidth(), 26);
    EXPECT_EQ(grid.cellHeight(), 26);
    EXPECT_EQ(grid.rows(), 5);
    EXPECT_EQ(grid.width(), 260);
    EXPECT_EQ(grid.height(), 130);
    // Row 2, column 3 is face 23.
    EXPECT_EQ(grid.pictureAt(grid.rowAt(2 * 26 + 5), grid.columnAt(3 * 26 + 25)), 23);
    EXPECT_EQ(grid.cellLeft(23), 78);
    EXPECT_EQ(grid.cellTop(23), 52);
    EXPECT_EQ(grid.pictureAt(5, 0), -1);
    EXPECT_EQ(grid.pictureAt(0, 10), -1);
    EXPECT_EQ(grid.pictureAt(-1, 0), -1);
}

TEST(FacePickerGrid, APartRowAndFewerPicturesThanColumns) {
    FacePickerGrid partRow(13, 20, 20, 10);
    EXPECT_EQ(partRow.rows(), 2);
    EXPECT_EQ(partRow.pictureAt(1, 2), 12);
    EXPECT_EQ(partRow.pictureAt(1, 3), -1);
    FacePickerGrid narrow(4, 16, 16, 10);
    EXPECT_EQ(narrow.width(), 4 * 22);
    EXPECT_EQ(narrow.height(), 22);
}
