#pragma once

#include <wx/gdicmn.h>

class wxMenu;
class wxWindow;

// Shows a pop-up menu and says which command the user chose. A real pop-up menu waits
// for the user inside its own loop, so tests install a scripted one.
class PopupMenus {
public:
    virtual ~PopupMenus() = default;
    // The program's number of the command chosen (menu ids moved below wx's limit come
    // back as the program's numbers, platform/gui/menu_ids.h), or 0 when the menu was
    // dismissed. Nothing is sent to the owner's handlers: the caller acts on the
    // answer. position is in owner's client coordinates; wxDefaultPosition is where
    // the pointer is.
    virtual int choose(wxWindow *owner, wxMenu &menu,
                       const wxPoint &position = wxDefaultPosition) = 0;
};

// The installed menus: the real ones unless a test installed others.
PopupMenus &popupMenus();
// nullptr restores the real menus. Not owned.
void setPopupMenus(PopupMenus *replacement);
