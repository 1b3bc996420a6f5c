/*
 * Builds the main window's tip text from the server's online count, or the executable's name while
 * no count exists, and sets it on a window.
 */
#include "ui/main/main_tool_tip.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/window.h>

#include "res/strings.h"
#include "ui/app/zyn_app.h"

wxString MainToolTipText(uint32_t usersOnline) {
    // A zero count means no count yet; GetName drops the folder and extension, leaving only the
    // program file's name.
    if (usersOnline == 0) return wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetName();
    // The pattern is the program's own, with one %lu.
    return wxString::Format(StringFromId(IDS_USERS_ONLINE),
                            static_cast<unsigned long>(usersOnline));
}

void UpdateMainToolTip(wxWindow &window, uint32_t usersOnline) {
    window.SetToolTip(MainToolTipText(usersOnline));
}
