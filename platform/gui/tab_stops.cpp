#include "platform/gui/tab_stops.h"

#include <gtk/gtk.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include <algorithm>

namespace {

// GTK's internal children too: the button is no child a container lists.
void SkipToggleButtons(GtkWidget *widget, gpointer) {
    if (GTK_IS_TOGGLE_BUTTON(widget)) gtk_widget_set_can_focus(widget, FALSE);
    if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(GTK_CONTAINER(widget), SkipToggleButtons, nullptr);
}

// A field, or a container read whole, with where it stands.
struct Block {
    wxRect rect;
    std::vector<wxWindow *> fields;
};

// The first widget inside widget (itself included, GTK's internal children too) that
// takes the focus now: a choice's focus is its inner button.
GtkWidget *FirstFocusable(GtkWidget *widget) {
    if (widget == nullptr || !gtk_widget_is_visible(widget) || !gtk_widget_is_sensitive(widget))
        return nullptr;
    if (gtk_widget_get_can_focus(widget)) return widget;
    GtkWidget *found = nullptr;
    if (GTK_IS_CONTAINER(widget)) {
        gtk_container_forall(
            GTK_CONTAINER(widget),
            [](GtkWidget *child, gpointer data) {
                auto *first = static_cast<GtkWidget **>(data);
                if (*first == nullptr) *first = FirstFocusable(child);
            },
            &found);
    }
    return found;
}

// An empty choice is enabled, yet GTK makes its button insensitive: no stop.
bool TakesFocusNow(wxWindow *window) {
    if (auto *radio = dynamic_cast<wxRadioButton *>(window); radio && !radio->GetValue())
        return false;
    return window->AcceptsFocusFromKeyboard() && FirstFocusable(window->GetHandle()) != nullptr;
}

// The field inside top that holds the window's focus (a list's inner window counts as
// the list): a panel or group box is looked into, a field is not.
wxWindow *FocusedIn(wxWindow *top, GtkWidget *focus) {
    for (wxWindow *child : top->GetChildren()) {
        GtkWidget *own = child->GetHandle();
        if (child->IsTopLevel() || own == nullptr) continue;
        if (own != focus && !gtk_widget_is_ancestor(focus, own)) continue;
        if (!child->GetChildren().empty() && !child->AcceptsFocus()) return FocusedIn(child, focus);
        return child;
    }
    return nullptr;
}

}  // namespace

void OneTabStopPerComboBox(wxWindow *window) {
    auto *combo = dynamic_cast<wxComboBox *>(window);
    if (combo && combo->GetHandle() && GTK_IS_COMBO_BOX(combo->GetHandle()) &&
        gtk_combo_box_get_has_entry(GTK_COMBO_BOX(combo->GetHandle())))
        SkipToggleButtons(combo->GetHandle(), nullptr);
    for (wxWindow *child : window->GetChildren()) {
        if (!child->IsTopLevel()) OneTabStopPerComboBox(child);
    }
}

std::vector<wxWindow *> FieldsInReadingOrder(wxWindow *window) {
    std::vector<Block> blocks;
    for (wxWindow *child : window->GetChildren()) {
        if (child->IsTopLevel() || !child->IsShown() || !child->IsEnabled()) continue;
        Block block{child->GetScreenRect(), {}};
        if (!child->GetChildren().empty() && !child->AcceptsFocus())
            block.fields = FieldsInReadingOrder(child);
        else if (TakesFocusNow(child))
            block.fields.push_back(child);
        if (!block.fields.empty()) blocks.push_back(std::move(block));
    }
    std::stable_sort(blocks.begin(), blocks.end(),
                     [](const Block &a, const Block &b) { return a.rect.y < b.rect.y; });
    // Rows: each starts with the highest block left and takes the later ones that share
    // at least half the height of the smaller of the two with it; a row reads from the
    // left. A tall list beside a short field is one row, the next row of a grid is not.
    std::vector<bool> placed(blocks.size(), false);
    std::vector<wxWindow *> fields;
    for (size_t head = 0; head < blocks.size(); ++head) {
        if (placed[head]) continue;
        const wxRect &top = blocks[head].rect;
        std::vector<const Block *> row{&blocks[head]};
        for (size_t i = head + 1; i < blocks.size() && blocks[i].rect.y < top.GetBottom(); ++i) {
            const wxRect &r = blocks[i].rect;
            const int shared = std::min(top.GetBottom(), r.GetBottom()) - r.y;
            if (!placed[i] && 2 * shared >= std::min(top.height, r.height)) {
                placed[i] = true;
                row.push_back(&blocks[i]);
            }
        }
        std::stable_sort(row.begin(), row.end(),
                         [](const Block *a, const Block *b) { return a->rect.x < b->rect.x; });
        for (const Block *block : row)
            fields.insert(fields.end(), block->fields.begin(), block->fields.end());
    }
    return fields;
}

void WalkTabInReadingOrder(wxWindow *scope) {
    // The top-level window hears the key first; a page may go before its sheet does.
    wxWeakRef<wxWindow> held(scope);
    wxGetTopLevelParent(scope)->Bind(wxEVT_CHAR_HOOK, [held](wxKeyEvent &event) {
        event.Skip();
        wxWindow *scope = held.get();
        if (scope == nullptr || !scope->IsShownOnScreen()) return;
        if (event.GetKeyCode() != WXK_TAB || event.ControlDown() || event.AltDown()) return;
        GtkWidget *top = gtk_widget_get_toplevel(scope->GetHandle());
        GtkWidget *focus = GTK_IS_WINDOW(top) ? gtk_window_get_focus(GTK_WINDOW(top)) : nullptr;
        wxWindow *focused = focus ? FocusedIn(scope, focus) : nullptr;
        if (focused == nullptr) return;
        const std::vector<wxWindow *> fields = FieldsInReadingOrder(scope);
        auto at = std::find(fields.begin(), fields.end(), focused);
        if (at == fields.end()) return;
        if (event.ShiftDown() ? at == fields.begin() : at + 1 == fields.end()) return;
        wxWindow *target = event.ShiftDown() ? *(at - 1) : *(at + 1);
        // Into the widget as GTK's own Tab goes: a choice's focus is its inner button.
        if (GtkWidget *inner = FirstFocusable(target->GetHandle())) gtk_widget_grab_focus(inner);
        event.Skip(false);
    });
}
