#pragma once

// Where things are in the face picker: a grid of cells, each a picture with 3 pixels
// around it, as many columns as asked and as many rows as the pictures need.
class FacePickerGrid {
public:
    FacePickerGrid(int pictureCount, int pictureWidth, int pictureHeight, int columns);

    int cellWidth() const { return cellWidth_; }
    int cellHeight() const { return cellHeight_; }
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    // The client area: the cells of one full row by all rows.
    int width() const;
    int height() const;

    // The cell a client point lies in.
    int rowAt(int y) const { return y / cellHeight_; }
    int columnAt(int x) const { return x / cellWidth_; }
    // The picture of a cell; -1 for a cell outside the grid or past the last picture.
    int pictureAt(int row, int column) const;
    int cellLeft(int index) const { return (index % columns_) * cellWidth_; }
    int cellTop(int index) const { return (index / columns_) * cellHeight_; }

private:
    int count_;
    int cellWidth_;
    int cellHeight_;
    int columns_;
    int rows_;
};
