#include "ui/widgets/my_dlg.h"

#include <gtk/gtk.h>

#include "platform/gui/dialog_end.h"
#include "platform/gui/screen.h"
#include "ui/app/zyn_app.h"
#include "ui/widgets/placement_model.h"

CMyDlg::CMyDlg(wxWindow *owner, int templateId, const wxString &title, const wxSize &size,
               long style)
    : wxDialog(nullptr, templateId, title, wxDefaultPosition, size, style | wxDIALOG_NO_PARENT),
      icon(theApp ? &theApp->mainIcon : nullptr),
      owner_(owner) {
    if (theApp) SetIcons(theApp->mainIcons);
    wxWindow *top = owner ? wxGetTopLevelParent(owner) : nullptr;
    if (top && top->IsShown() && top->GetHandle() && GTK_IS_WINDOW(top->GetHandle()))
        gtk_window_set_transient_for(GTK_WINDOW(GetHandle()), GTK_WINDOW(top->GetHandle()));
    Bind(wxEVT_CHAR_HOOK, &CMyDlg::OnCharHook, this);
    Bind(wxEVT_CLOSE_WINDOW, &CMyDlg::OnCloseWindow, this);
}

void CMyDlg::OnCloseWindow(wxCloseEvent &) {
    EndDialogAsShown(*this, wxID_CANCEL);
}

void CMyDlg::OnCharHook(wxKeyEvent &event) {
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
    Move(area.x + (area.width - size.x) / 2, area.y + (area.height - size.y) / 2);
}

void CMyDlg::PlaceBesideOwner() {
    if (!owner_ || !owner_->IsShown()) {
        CentreOnScreen();
        return;
    }
    const wxRect owner = wxGetTopLevelParent(owner_)->GetScreenRect();
    const wxRect work = screen().workArea();
    const wxSize size = GetSize();
    PlacePoint at = placeBeside({owner.x, owner.y, owner.width, owner.height}, size.x, size.y,
                                {work.x, work.y, work.width, work.height});
    Move(at.x, at.y);
}
