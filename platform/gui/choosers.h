#pragma once

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/string.h>

#include <optional>

class wxWindow;

// The common dialogs: file, font and colour choosers. Each returns nothing when the
// user cancels. Tests install scripted answers, since a real dialog would wait for a
// person.
struct FileChoice {
    wxWindow *owner = nullptr;
    bool save = false;  // a save dialog asks before overwriting
    wxString title;
    wxString defaultName;
    wxString wildcard;  // "text (*.txt)|*.txt|..."
    // Without the dot; a save dialog puts it on a name the user gave without one.
    wxString defaultExtension;
};

// path with "." + extension appended when its file name has no extension (and extension
// is not empty); otherwise path as it is.
wxString WithDefaultExtension(const wxString &path, const wxString &extension);

struct FontChoice {
    wxFont font;
    wxColour colour;
};

class Choosers {
public:
    virtual ~Choosers() = default;
    virtual std::optional<wxString> chooseFile(const FileChoice &request) = 0;
    // Screen fonts with effects (underline, strike-out, colour), preset from initial.
    virtual std::optional<FontChoice> chooseFont(wxWindow *owner, const FontChoice &initial) = 0;
    virtual std::optional<wxColour> chooseColour(wxWindow *owner, const wxColour &initial) = 0;
};

Choosers &choosers();
// nullptr restores the real dialogs. Not owned.
void setChoosers(Choosers *replacement);
