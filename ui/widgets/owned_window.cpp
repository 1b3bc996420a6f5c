/*
 * Keeps windows that belong to an owner in step with the owner's top-level window and opens them
 * beside it. KeepAboveOwner stores the owner's top-level window on the window's GTK object and
 * copies its on-top flag. FollowOwnerOnTop must be called after the owner's flag changes: it
 * searches every top-level window for that stored owner and copies the flag again.
 * PlaceBesideOwner centres the window in the work area when there is no shown owner; otherwise it
 * takes the point that placeBeside computes from the owner's screen rectangle.
 */
#include "ui/widgets/owned_window.h"

#include <gtk/gtk.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <vector>

#include "platform/gui/screen.h"
#include "ui/widgets/caption_btn_dlg.h"
#include "ui/widgets/placement_model.h"

namespace {

// The owner a window is kept above, on the window's toolkit object: it goes with the
// window.
constexpr char kOwnerKey[] = "talvo-kept-above";

void KeepOnTop(wxTopLevelWindow &window, bool onTop) {
    // Only the wxSTAY_ON_TOP bit changes, so the window's other style bits are kept.
    const long style = window.GetWindowStyleFlag();
    window.SetWindowStyleFlag(onTop ? style | wxSTAY_ON_TOP : style & ~wxSTAY_ON_TOP);
}

PlaceRect placeRect(const wxRect &rect) {
    return {rect.x, rect.y, rect.width, rect.height};
}

}  // namespace

void KeepAboveOwner(wxTopLevelWindow &window, wxWindow *owner) {
    wxWindow *top = owner ? wxGetTopLevelParent(owner) : nullptr;
    // With no owner, or one without a top-level parent, nothing is stored and the window's flag
    // stays as it was.
    if (!top) return;
    g_object_set_data(G_OBJECT(window.GetHandle()), kOwnerKey, top);
    KeepOnTop(window, top->HasFlag(wxSTAY_ON_TOP));
}

void FollowOwnerOnTop(wxTopLevelWindow &owner) {
    for (wxWindow *candidate : wxTopLevelWindows) {
        auto *window = dynamic_cast<wxTopLevelWindow *>(candidate);
        // Windows without a native object are skipped. The match is by pointer, so owner must be
        // the top-level window that KeepAboveOwner stored, not a child of it.
        if (window && window->GetHandle() &&
            g_object_get_data(G_OBJECT(window->GetHandle()), kOwnerKey) == &owner)
            KeepOnTop(*window, owner.HasFlag(wxSTAY_ON_TOP));
    }
}

void MakeOrdinaryWindow(wxTopLevelWindow &window) {
    gtk_window_set_type_hint(GTK_WINDOW(window.GetHandle()), GDK_WINDOW_TYPE_HINT_NORMAL);
}

void PlaceBesideOwner(wxTopLevelWindow &window, wxWindow *owner, const wxSize &room) {
    const wxRect work = screen().workArea();
    // room counts only when both sides are given; room (400, -1) falls back to the window's
    // current size.
    const wxSize size = room.IsFullySpecified() ? room : window.GetSize();
    if (!owner || !owner->IsShown()) {
        if (!room.IsFullySpecified()) {
            window.CentreOnScreen();
            return;
        }
        // The max with 0 pins a window larger than the work area to its left or top edge: a work
        // width of 1000 and a width of 1200 give work.x.
        window.Move(work.x + std::max(0, (work.width - size.x) / 2),
                    work.y + std::max(0, (work.height - size.y) / 2));
        return;
    }
    wxWindow *top = wxGetTopLevelParent(owner);
    std::vector<PlaceRect> inReach;
    // Only a CCaptionBtnDlg names parts to keep in reach; for any other owner the list stays
    // empty.
    if (auto *captioned = dynamic_cast<CCaptionBtnDlg *>(top))
        for (const wxRect &part : captioned->PartsInReach()) inReach.push_back(placeRect(part));
    PlacePoint at =
        placeBeside(placeRect(top->GetScreenRect()), size.x, size.y, placeRect(work), inReach);
    window.Move(at.x, at.y);
}
