/*
 * Sets up a dialog without a parent that carries the shared application icons and is kept above
 * its owner. Esc is swallowed, and a close request ends the dialog through EndDialogAsShown with
 * wxID_CANCEL. The stored owner is used for placing the dialog.
 */
#include "ui/widgets/my_dlg.h"

#include "platform/gui/dialog_end.h"
#include "ui/widgets/owned_window.h"
#include "ui/widgets/pictures.h"

CMyDlg::CMyDlg(wxWindow *owner, int templateId, const wxString &title, const wxSize &size,
               long style)
    : wxDialog(nullptr, templateId, title, wxDefaultPosition, size, style | wxDIALOG_NO_PARENT),
      icon(pictureStore() ? &pictureStore()->mainIcon : nullptr),
      owner_(owner) {
    // pictureStore may be null; the dialog then gets no icons.
    if (pictureStore()) SetIcons(pictureStore()->mainIcons);
    KeepAboveOwner(*this, owner);
    Bind(wxEVT_CHAR_HOOK, &CMyDlg::OnCharHook, this);
    Bind(wxEVT_CLOSE_WINDOW, &CMyDlg::OnCloseWindow, this);
}

void CMyDlg::OnCloseWindow(wxCloseEvent &) {
    EndDialogAsShown(*this, wxID_CANCEL);
}

void CMyDlg::OnCharHook(wxKeyEvent &event) {
    // Returning without Skip drops the key, so a plain Esc never reaches the dialog's default
    // cancel handling. Keys with modifiers pass on.
    if (event.GetKeyCode() == WXK_ESCAPE && !event.HasAnyModifiers()) return;
    event.Skip();
}

void CMyDlg::BringToFront() {
    if (IsIconized()) Iconize(false);
    Show();
    Raise();
}

void CMyDlg::CentreOnOwner() {
    if (!owner_ || !owner_->IsShown()) {
        CentreOnScreen();
        return;
    }
    wxRect area = owner_->GetScreenRect();
    wxSize size = GetSize();
    // Example: owner at x 100, width 800, and a dialog 400 wide gives x = 100 + 200 = 300.
    Move(area.x + (area.width - size.x) / 2, area.y + (area.height - size.y) / 2);
}

void CMyDlg::PlaceBesideOwner(const wxSize &room) {
    ::PlaceBesideOwner(*this, owner_, room);
}
