#pragma once

#include <wx/string.h>

#include <cstddef>
#include <string>

#include "core/gbk_text.h"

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
