#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <initializer_list>

class wxButton;
class wxDialog;
class wxFlexGridSizer;
class wxSizer;
class wxTextCtrl;
class wxWindow;

// The layout the two sign-in dialogs share: the application icon beside a grid of
// labelled fields, an etched line, and a row of buttons at the bottom right.

// A grid of labels and fields, the fields taking the spare width.
wxFlexGridSizer *NewFieldGrid();
void AddField(wxFlexGridSizer *grid, wxWindow *parent, const wxString &label, wxWindow *field);
wxTextCtrl *NewPasswordField(wxWindow *parent, int id);
// A button that ends a modal run of dialog with its id.
wxButton *NewEndButton(wxDialog *dialog, int id, const wxString &label);
// A row with left (may be null) at its left end and the buttons at its right end.
wxSizer *NewButtonRow(wxWindow *left, std::initializer_list<wxButton *> right);
// Puts the icon left of fields, then the line and buttons, and sizes dialog to at least
// its size in dialog units.
void LayOutLoginDialog(wxDialog *dialog, wxSizer *fields, wxSizer *buttons, wxSize dialogUnits);
