#pragma once

#include <wx/string.h>

class wxWindow;

// The text of a string-table entry; empty for a negative id (no text). An id the table
// does not hold fails a wx check (a failure in the UI tests) and gives an empty text.
wxString StringFromId(int id);

// A message box whose text and caption come from the string table (-1: no text);
// returns the button chosen (IDOK, IDYES, ...).
int MessageBoxById(int textId, int captionId, wxWindow *owner, long type);

// pattern with its first "%s" replaced by text, and "%%" read as "%".
wxString FormatWithText(const wxString &pattern, const wxString &text);
