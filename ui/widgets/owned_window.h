#pragma once

#include <wx/gdicmn.h>

class wxTopLevelWindow;
class wxWindow;

// Windows that belong to another (the main window, mostly) without being its wx
// children: they keep task-bar entries of their own and outlive nothing.

// When the owner's top-level window shows, window is marked transient for it: window
// managers then keep it above its owner (which is often kept on top), as an owned
// window always is on the desktop the program was first made for.
void MakeOwnedBy(wxTopLevelWindow &window, wxWindow *owner);
// Makes a window that is built as a dialog an ordinary window to window managers,
// which keep a dialog without an owner above every ordinary window of its program: the
// main window must not stay above the message manager once it is no longer kept on top.
void MakeOrdinaryWindow(wxTopLevelWindow &window);
// Takes the transient mark away again; true when window had one.
bool Disown(wxTopLevelWindow &window);

// Opens window beside its owner, not over it, whole in the work area where it fits;
// centred on the screen without a shown owner. A window that may grow while it is open
// gives room, its largest size, so that it fits then too.
void PlaceBesideOwner(wxTopLevelWindow &window, wxWindow *owner,
                      const wxSize &room = wxDefaultSize);
