#pragma once

#include <wx/dialog.h>

class wxIcon;

// The base of the conversation, sign-in and progress dialogs: the application icon,
// a task-bar entry of its own even when an owner is given, and an Esc key that never
// closes the window (Enter, Tab and mnemonics keep working). Closing the window (its
// close box, the window manager) ends it as it was shown: a modal one leaves its loop
// with wxID_CANCEL, a modeless one leaves the link's registry and is destroyed, never
// only hidden. A window of the registry ends the same way from its close():
// EndDialogAsShown (platform/gui/dialog_end.h).
//
// The window is made without a wx parent, so it keeps a task-bar entry of its own,
// outlives nothing and is minimised alone. While its owner (the main window, often kept
// on top) is kept on top, so is the window (KeepAboveOwner): it is never buried under
// its owner. The owner is kept for placing the dialog and for callers that ask for it.
class CMyDlg : public wxDialog {
public:
    CMyDlg(wxWindow *owner, int templateId, const wxString &title,
           const wxSize &size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE);

    wxWindow *GetOwner() const { return owner_; }

    // Shows the window restored and in front; used when news arrives for an open
    // window.
    void BringToFront();

    // Centres the window on its owner, or on the screen without one (the sign-in
    // dialogs, which the user answers before anything else).
    void CentreOnOwner();
    // Opens the window beside its owner, not over it, whole in the work area where it
    // fits; centred on the screen without a shown owner. room: the largest size the
    // window may grow to while open, when that is more than it has now.
    void PlaceBesideOwner(const wxSize &room = wxDefaultSize);

protected:
    // The application's icon, shared and never destroyed here.
    const wxIcon *icon;

private:
    void OnCharHook(wxKeyEvent &event);
    void OnCloseWindow(wxCloseEvent &event);

    wxWindow *owner_;
};
