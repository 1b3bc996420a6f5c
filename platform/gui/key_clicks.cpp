#include "platform/gui/key_clicks.h"

#include <gtk/gtk.h>
#include <wx/toplevel.h>

namespace {

bool Clickable(GtkWidget *widget) {
    return widget != nullptr && GTK_IS_BUTTON(widget) && gtk_widget_is_sensitive(widget) &&
           gtk_widget_get_visible(widget);
}

// The button Enter reaches by GTK's rule, or nullptr where Enter goes elsewhere: a
// focused button that takes the default itself, else the window's default button
// unless the focused widget keeps Enter (an entry that does not pass it on, a list,
// an editable text of several lines).
GtkWidget *EnterTarget(GtkWindow *window) {
    GtkWidget *focus = gtk_window_get_focus(window);
    if (focus != nullptr && GTK_IS_BUTTON(focus) && gtk_widget_get_receives_default(focus))
        return focus;
    bool passesEnterOn =
        focus == nullptr || GTK_IS_BUTTON(focus) ||
        (GTK_IS_ENTRY(focus) && gtk_entry_get_activates_default(GTK_ENTRY(focus))) ||
        (GTK_IS_TEXT_VIEW(focus) && !gtk_text_view_get_editable(GTK_TEXT_VIEW(focus)));
    return passesEnterOn ? gtk_window_get_default_widget(window) : nullptr;
}

gboolean ClickOnMnemonic(GtkWidget *button, gboolean groupCycling, gpointer) {
    // With several widgets on one mnemonic, each press only moves the focus among them.
    if (groupCycling || !Clickable(button)) return FALSE;
    gtk_button_clicked(GTK_BUTTON(button));
    return TRUE;
}

void ClickMnemonicsAtOnce(wxWindow *window) {
    for (wxWindow *child : window->GetChildren()) {
        if (child->IsTopLevel()) continue;
        GtkWidget *widget = child->GetHandle();
        if (widget != nullptr && GTK_IS_BUTTON(widget) && !GTK_IS_TOGGLE_BUTTON(widget))
            g_signal_connect(widget, "mnemonic-activate", G_CALLBACK(ClickOnMnemonic), nullptr);
        ClickMnemonicsAtOnce(child);
    }
}

}  // namespace

void ClickAtOnceFromKeys(wxTopLevelWindow *window) {
    window->Bind(wxEVT_CHAR_HOOK, [window](wxKeyEvent &event) {
        int key = event.GetKeyCode();
        GtkWidget *top = window->GetHandle();
        GtkWidget *target = nullptr;
        if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && !event.HasAnyModifiers() &&
            top != nullptr && GTK_IS_WINDOW(top)) {
            target = EnterTarget(GTK_WINDOW(top));
        }
        if (!Clickable(target)) {
            event.Skip();
            return;
        }
        gtk_button_clicked(GTK_BUTTON(target));
    });
    ClickMnemonicsAtOnce(window);
}
