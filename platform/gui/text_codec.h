#pragma once

#include <wx/string.h>

#include <cstddef>
#include <string>

// The core, the wire and the stored files keep text as code page 936 bytes; the
// windows show wx strings. Both directions go through GB18030, a superset of that
// code page, so any character the user can type survives, and neither direction
// ever fails: a byte sequence that is no character becomes U+FFFD, and a string
// that is not Unicode (a lone surrogate) becomes "?".

wxString textFromGbk(const char *bytes, size_t length);
wxString textFromGbk(const std::string &bytes);
// A zero-terminated text; null gives an empty string.
wxString textFromGbk(const char *text);

std::string textToGbk(const wxString &text);

// The longest beginning of bytes that holds at most maxBytes and ends on a character
// boundary, so a limited field never carries half a character.
std::string cutGbk(const std::string &bytes, size_t maxBytes);

// The number of bytes of the character that begins at bytes[0] (1, 2 or 4); 1 for a
// byte that begins no complete character.
size_t gbkCharLength(const char *bytes, size_t available);
