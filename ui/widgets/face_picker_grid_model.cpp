/*
 * Lays pictures out row by row in a grid with a fixed number of columns, and maps client points
 * back to pictures. The count and the column count are clamped, so the row count, a ceiling
 * division, never divides by zero.
 */
#include "ui/widgets/face_picker_grid_model.h"

#include <algorithm>

FacePickerGrid::FacePickerGrid(int pictureCount, int pictureWidth, int pictureHeight, int columns)
    : count_(std::max(pictureCount, 0)),
      cellWidth_(pictureWidth + 6),
      cellHeight_(pictureHeight + 6),
      columns_(std::max(columns, 1)),
      rows_((count_ + columns_ - 1) / columns_) {}

int FacePickerGrid::width() const {
    return cellWidth_ * std::min(count_, columns_);
}

int FacePickerGrid::height() const {
    return cellHeight_ * rows_;
}

int FacePickerGrid::pictureAt(int row, int column) const {
    // With 50 pictures in 15 columns there are 4 rows, and pictureAt(3, 5) gives index 50, so it
    // returns -1.
    if (row < 0 || column < 0 || column >= columns_ || row >= rows_) return -1;
    int index = row * columns_ + column;
    return index < count_ ? index : -1;
}
