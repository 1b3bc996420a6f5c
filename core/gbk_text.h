#pragma once

#include <cstddef>
#include <string>

// Texts in the core, on the wire and in the stored files are code page 936 bytes
// (read as GB18030): a character is one, two or four bytes.

// The number of bytes of the character that begins at bytes[0] (1, 2 or 4); 1 for a
// byte that begins no complete character.
size_t gbkCharLength(const char *bytes, size_t available);

// The longest beginning of bytes that holds at most maxBytes and ends on a character
// boundary, so a limited field never carries half a character.
std::string cutGbk(const std::string &bytes, size_t maxBytes);
