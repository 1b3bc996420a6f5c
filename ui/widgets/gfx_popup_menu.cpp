#include "ui/widgets/gfx_popup_menu.h"

#include <gtk/gtk.h>
#include <wx/icon.h>
#include <wx/image.h>

#include "ui/widgets/pictures.h"
#include "ui/app/zyn_app.h"

namespace {

// GTK shows a menu item's picture only when the desktop's gtk-menu-images setting is on,
// and it is off by default; an item that always shows its picture shows it anyway.
void showPictureAlways(wxMenuItem *item) {
    GtkWidget *widget = item->GetMenuItem();
    if (!widget ||
        !g_object_class_find_property(G_OBJECT_GET_CLASS(widget), "always-show-image")) {
        return;
    }
    g_object_set(widget, "always-show-image", TRUE, nullptr);
}

void updateMenu(wxMenu *menu, const MenuCommandTable &table) {
    wxMenuItemList &items = menu->GetMenuItems();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        wxMenuItem *item = *it;
        if (item->IsSubMenu()) {
            updateMenu(item->GetSubMenu(), table);
            continue;
        }
        if (item->IsSeparator()) continue;
        int id = item->GetId();
        if (!table.HandlesMenuId(id)) {
            item->Enable(false);
            continue;
        }
        item->Enable(true);
        wxUpdateUIEvent event(id);
        table.UpdateMenuId(id, event);
        if (event.GetSetEnabled()) item->Enable(event.GetEnabled());
        if (event.GetSetChecked() && item->IsCheckable()) item->Check(event.GetChecked());
        if (event.GetSetText()) item->SetItemLabel(event.GetText());
    }
}

}  // namespace

void MenuCommandTable::UpdateMenuId(int menuId, wxUpdateUIEvent &event) const {
    auto it = commands_.find(menuId);
    if (it != commands_.end() && it->second) it->second(event);
}

const wxBitmap &CGfxPopupMenu::BitmapFor(int bitmapId) {
    auto it = bitmaps_.find(bitmapId);
    if (it == bitmaps_.end()) it = bitmaps_.emplace(bitmapId, LoadBitmapResource(bitmapId)).first;
    return it->second;
}

void CGfxPopupMenu::SetPicture(wxMenu *menu, wxMenuItem *item, const wxBitmap &bitmap) {
    if (item->IsSeparator() || item->GetKind() != wxITEM_NORMAL) return;
    // GTK builds an item's picture when the item is inserted, so the item goes out
    // and back in at the same place.
    size_t position = 0;
    if (!menu->FindChildItem(item->GetId(), &position)) return;
    bool enabled = item->IsEnabled();
    menu->Remove(item);
    item->SetBitmap(bitmap);
    menu->Insert(position, item);
    item->Enable(enabled);
    showPictureAlways(item);
}

wxMenuItem *CGfxPopupMenu::AppendCommand(int commandId, const wxString &text) {
    return Append(CommandToMenuId(commandId), text);
}

wxMenuItem *CGfxPopupMenu::AppendCommand(int commandId, int textId) {
    return AppendCommand(commandId, StringFromId(textId));
}

void CGfxPopupMenu::SetItemBitmap(int commandOrPosition, int bitmapId, bool byCommand) {
    wxMenu *menu = this;
    wxMenuItem *item = nullptr;
    if (byCommand) {
        item = FindItem(CommandToMenuId(commandOrPosition), &menu);
    } else if (commandOrPosition >= 0 &&
               static_cast<size_t>(commandOrPosition) < GetMenuItemCount()) {
        item = FindItemByPosition(commandOrPosition);
    }
    if (!item || !menu) return;
    SetPicture(menu, item, BitmapFor(bitmapId));
}

void CGfxPopupMenu::SetItemIcon(int commandId, const wxIcon &icon) {
    wxMenu *menu = this;
    wxMenuItem *item = FindItem(CommandToMenuId(commandId), &menu);
    if (!item || !menu || !icon.IsOk()) return;
    wxBitmap bitmap;
    bitmap.CopyFromIcon(icon);
    if (bitmap.GetWidth() != 16 || bitmap.GetHeight() != 16) {
        bitmap = wxBitmap(bitmap.ConvertToImage().Scale(16, 16, wxIMAGE_QUALITY_HIGH));
    }
    SetPicture(menu, item, bitmap);
}

void CGfxPopupMenu::InsertBitmapItem(int commandId, int bitmapId, const wxString &text,
                                     int position) {
    wxMenuItem *item = new wxMenuItem(this, CommandToMenuId(commandId), text);
    item->SetBitmap(BitmapFor(bitmapId));
    if (position < 0 || static_cast<size_t>(position) >= GetMenuItemCount()) {
        Append(item);
    } else {
        Insert(position, item);
    }
    showPictureAlways(item);
}

void CGfxPopupMenu::InsertBitmapItem(int commandId, int bitmapId, int textId, int position) {
    InsertBitmapItem(commandId, bitmapId, StringFromId(textId), position);
}

void CGfxPopupMenu::SetBanner(int) {}

void CGfxPopupMenu::UpdateItems(const MenuCommandTable &table) {
    updateMenu(this, table);
}
