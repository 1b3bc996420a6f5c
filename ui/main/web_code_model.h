#pragma once

#include <wx/string.h>

#include <cstdint>
#include <string>

// What the web-code dialog's fields hold: the status picture chosen (0 or 1) and its
// size in pixels.
struct WebCodeFields {
    int image = 0;
    unsigned width = 120;
    int height = 65;
};

// The HTML a web site embeds so that its visitors can open a chat with the user and see
// the user's status picture: three lines joined by "\r\n". stamp (seconds since 1970)
// names the picture element, so that two snippets on one page do not meet.
std::string MakeWebCode(uint32_t uin, int32_t stamp, const WebCodeFields &fields);

// A number field as typed, read the way the dialog takes numbers (blanks around it
// allowed, nothing else): false, with value untouched, when it is not a number of the
// field's type.
bool ReadNumberField(const wxString &text, unsigned &value);
bool ReadNumberField(const wxString &text, int &value);
