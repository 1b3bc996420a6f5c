#pragma once

#include <optional>
#include <string>

// A whole number field (age, port, minutes), text as code page 936 bytes: nothing when
// it does not read, surrounding blanks allowed.
std::optional<long> readIntField(const std::string &text);
