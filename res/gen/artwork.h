#pragma once

#include "res/gen/canvas.h"

// The program's icons, bitmaps and cursors, drawn into a canvas of the size the
// picture table gives. Each returns false for a resource number it does not know.
bool drawIcon(int id, Canvas &c);
bool drawBitmap(int id, Canvas &c);
bool drawCursor(int id, Canvas &c);
