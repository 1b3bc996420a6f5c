#pragma once

#include "res/gen/canvas.h"

// The face pictures: 85 faces, each 32x32 in three states (online, offline in
// grey, away with a clock mark).

constexpr int kFaceCount = 85;
constexpr int kFaceSize = 32;

enum class FaceState { Online, Offline, Away };

Canvas drawFace(int face, FaceState state);

// Darkens the opaque pixels that border transparent ones, so a picture keeps its
// outline on any background.
void outlineSilhouette(Canvas &c, float amount);
