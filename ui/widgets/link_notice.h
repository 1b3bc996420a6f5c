#pragma once

#include <wx/string.h>

class wxWindow;

// Opens link through the link opener; when it may not be opened the user is told so
// with the string refusedTextId (a pattern with %s for the link), and when the desktop
// could not open it, with the reason. False in both cases.
bool OpenLinkOrSay(wxWindow *owner, const wxString &link, int refusedTextId);
