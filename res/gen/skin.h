#pragma once

#include <string>

// Writes the default skin of the contact list into `folder`: the seven bitmaps
// back, folder, folder_light, scrollup, scrolldown, scrollup_pressed and
// scrolldown_pressed (.bmp). False when a file cannot be written.
bool writeDefaultSkin(const std::string &folder);
