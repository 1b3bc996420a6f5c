#pragma once

class wxTopLevelWindow;
class wxWindow;

// Windows that belong to another (the main window, mostly) without being its wx
// children: they keep task-bar entries of their own and outlive nothing.

// When the owner's top-level window shows, window is marked transient for it: window
// managers then keep it above its owner (which is often kept on top), as an owned
// window always is on the desktop the program was first made for.
void MakeOwnedBy(wxTopLevelWindow &window, wxWindow *owner);

// Opens window beside its owner, not over it, whole in the work area where it fits;
// centred on the screen without a shown owner.
void PlaceBesideOwner(wxTopLevelWindow &window, wxWindow *owner);
