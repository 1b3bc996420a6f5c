#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "res/gen/canvas.h"

// File writers of the generator. Each returns false when the file cannot be written.

// A 24-bit bottom-up BMP. Pixels less than half covered become the transparent
// colour; an opaque pixel that happens to equal it is nudged by one step of blue so
// it stays visible.
bool writeBmp(const std::string &path, const Canvas &canvas, Colour transparent);
// A 24-bit BMP of the canvas composed over a solid background.
bool writeOpaqueBmp(const std::string &path, const Canvas &canvas, Colour background);
// An 8-bit RGBA PNG, stored without compression.
bool writePng(const std::string &path, const Canvas &canvas);
// A mono 16-bit PCM WAVE file.
bool writeWav(const std::string &path, const std::vector<std::int16_t> &samples, int rate);
bool writeBytes(const std::string &path, const std::string &bytes);
