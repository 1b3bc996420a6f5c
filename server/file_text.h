#pragma once

#include <cstddef>
#include <string>

// The bytes clients read (code page 936, as GB18030) for the text of a file written
// by hand: a file that is valid UTF-8 (after a byte-order mark, which is dropped) is
// converted, and anything else is taken as code page 936 already and kept as it is.
// Plain ASCII reads the same either way.
std::string gbkFromFileText(const char *bytes, size_t length);
