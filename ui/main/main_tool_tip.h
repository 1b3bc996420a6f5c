#pragma once

#include <wx/string.h>

#include <cstdint>

class wxWindow;

// The main window's tip: how many people the server counts online, or the program's
// name while it has given no count.
wxString MainToolTipText(uint32_t usersOnline);

// Puts the tip on window; the main window calls it whenever the count changes, as
// the tip cannot ask for its text when it opens.
void UpdateMainToolTip(wxWindow &window, uint32_t usersOnline);
