#pragma once

#include <wx/gdicmn.h>

class wxTopLevelWindow;
class wxWindow;

// Windows that belong to another (the main window, mostly) without being its wx
// children: they keep task-bar entries of their own and outlive nothing.

// window stays above its owner's top-level window, which is often kept on top: while
// the owner is kept on top, so is window (FollowOwnerOnTop keeps it so). No transient
// mark: window managers minimise a transient window together with its owner and the
// owner's other transients, which would empty the desktop.
void KeepAboveOwner(wxTopLevelWindow &window, wxWindow *owner);
// After owner was put on top or taken off it: the windows kept above it follow.
void FollowOwnerOnTop(wxTopLevelWindow &owner);
// Makes a window that is built as a dialog an ordinary window to window managers,
// which keep a dialog without an owner above every ordinary window of its program: the
// main window must not stay above the message manager once it is no longer kept on top.
void MakeOrdinaryWindow(wxTopLevelWindow &window);

// Opens window beside its owner, not over it, whole in the work area where it fits;
// centred on the screen without a shown owner. Where it does not fit beside, it leaves
// the owner's caption buttons and the other parts its owner names in reach
// (CCaptionBtnDlg::PartsInReach). A window that may grow while it is open gives room,
// its largest size, so that it fits then too.
void PlaceBesideOwner(wxTopLevelWindow &window, wxWindow *owner,
                      const wxSize &room = wxDefaultSize);
