#pragma once

#include <wx/string.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

class ZynLink;
class ZynMsg;

// The header line of a message in a transcript: "name (14:03:09): " and a line end,
// the time in local time.
wxString transcriptHeader(const wxString &name, time_t when);

// Who a message in a transcript is from, as stored (code page 936): the user's own
// nickname for a message the user sent; a group member's nickname for a group
// message; else the contact's nickname in any folder; empty when unknown.
std::string senderNick(const ZynLink &link, const ZynMsg &msg);

// Line ends: the text controls hold "\n"; messages carry "\r\n".
wxString toControlLineEnds(const wxString &text);
wxString toMessageLineEnds(const wxString &text);

// Web and mail links in a text, as a reader would click them: a scheme the desktop
// knows (or "www.") at the start of a word, up to the next blank, quote, angle
// bracket or non-ASCII character. Found whatever the scheme; whether one opens is the
// link opener's decision.
struct LinkRange {
    size_t start;
    size_t length;
};
std::vector<LinkRange> findLinks(const wxString &text);

// What a clicked link asks to open: its text, with "http://" before a bare "www." name.
wxString linkTarget(const wxString &linkText);
