#include "ui/widgets/owned_window.h"

#include <gtk/gtk.h>
#include <wx/toplevel.h>

#include <algorithm>

#include "platform/gui/screen.h"
#include "ui/widgets/placement_model.h"

void MakeOwnedBy(wxTopLevelWindow &window, wxWindow *owner) {
    wxWindow *top = owner ? wxGetTopLevelParent(owner) : nullptr;
    if (top && top->IsShown() && top->GetHandle() && GTK_IS_WINDOW(top->GetHandle()))
        gtk_window_set_transient_for(GTK_WINDOW(window.GetHandle()), GTK_WINDOW(top->GetHandle()));
}

void MakeOrdinaryWindow(wxTopLevelWindow &window) {
    gtk_window_set_type_hint(GTK_WINDOW(window.GetHandle()), GDK_WINDOW_TYPE_HINT_NORMAL);
}

bool Disown(wxTopLevelWindow &window) {
    GtkWindow *gtkWindow = GTK_WINDOW(window.GetHandle());
    if (gtk_window_get_transient_for(gtkWindow) == nullptr) return false;
    gtk_window_set_transient_for(gtkWindow, nullptr);
    return true;
}

void PlaceBesideOwner(wxTopLevelWindow &window, wxWindow *owner, const wxSize &room) {
    const wxRect work = screen().workArea();
    const wxSize size = room.IsFullySpecified() ? room : window.GetSize();
    if (!owner || !owner->IsShown()) {
        if (!room.IsFullySpecified()) {
            window.CentreOnScreen();
            return;
        }
        window.Move(work.x + std::max(0, (work.width - size.x) / 2),
                    work.y + std::max(0, (work.height - size.y) / 2));
        return;
    }
    const wxRect area = wxGetTopLevelParent(owner)->GetScreenRect();
    PlacePoint at = placeBeside({area.x, area.y, area.width, area.height}, size.x, size.y,
                                {work.x, work.y, work.width, work.height});
    window.Move(at.x, at.y);
}
