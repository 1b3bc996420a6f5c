#pragma once

#include <string>

// Writes the four event sounds (global.wav, msg.wav, system.wav, folder.wav) into
// `folder`: short mono 16-bit PCM at 22050 Hz. False when a file cannot be written.
bool writeSounds(const std::string &folder);
