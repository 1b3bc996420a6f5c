#include "platform/gui/accessible_ids.h"

#include <gtk/gtk.h>
#include <wx/event.h>
#include <wx/window.h>

#include <string>

AccessibleWindowIds::AccessibleWindowIds() {
    wxEvtHandler::AddFilter(this);
}

AccessibleWindowIds::~AccessibleWindowIds() {
    wxEvtHandler::RemoveFilter(this);
}

// wxGTK sends the create event when a window's widget is realized, which is when its
// accessible object can first be asked for.
int AccessibleWindowIds::FilterEvent(wxEvent &event) {
    if (event.GetEventType() != wxEVT_CREATE) return Event_Skip;
    wxWindow *window = static_cast<wxWindowCreateEvent &>(event).GetWindow();
    if (!window || window->GetId() <= 0) return Event_Skip;
    if (GtkWidget *widget = window->GetHandle()) {
        if (AtkObject *accessible = gtk_widget_get_accessible(widget))
            atk_object_set_accessible_id(accessible, std::to_string(window->GetId()).c_str());
    }
    return Event_Skip;
}
