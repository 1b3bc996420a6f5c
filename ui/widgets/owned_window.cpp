#include "ui/widgets/owned_window.h"

#include <gtk/gtk.h>
#include <wx/toplevel.h>

#include "platform/gui/screen.h"
#include "ui/widgets/placement_model.h"

void MakeOwnedBy(wxTopLevelWindow &window, wxWindow *owner) {
    wxWindow *top = owner ? wxGetTopLevelParent(owner) : nullptr;
    if (top && top->IsShown() && top->GetHandle() && GTK_IS_WINDOW(top->GetHandle()))
        gtk_window_set_transient_for(GTK_WINDOW(window.GetHandle()), GTK_WINDOW(top->GetHandle()));
}

void PlaceBesideOwner(wxTopLevelWindow &window, wxWindow *owner) {
    if (!owner || !owner->IsShown()) {
        window.CentreOnScreen();
        return;
    }
    const wxRect area = wxGetTopLevelParent(owner)->GetScreenRect();
    const wxRect work = screen().workArea();
    const wxSize size = window.GetSize();
    PlacePoint at = placeBeside({area.x, area.y, area.width, area.height}, size.x, size.y,
                                {work.x, work.y, work.width, work.height});
    window.Move(at.x, at.y);
}
