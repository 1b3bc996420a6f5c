/*
 * Builds GTK pop-up menus whose items use the program's command ids (converted with
 * CommandToMenuId) and carry 16x16 pictures. The pictures come from bitmap resources cached per
 * menu in bitmaps_, from icons, or from plug-in pictures. GTK makes an item's picture when the
 * item is inserted. So each picture is set before Append, or the item is removed and reinserted,
 * and ShowPictureAlways runs once the item is in its menu. UpdateItems walks the menu tree against
 * a MenuCommandTable to grey or set items. ChooseFromMenu builds a throwaway menu from MenuEntries
 * and hands it to popupMenus().choose.
 */
#include "ui/widgets/gfx_popup_menu.h"

#include <gtk/gtk.h>
#include <wx/icon.h>
#include <wx/image.h>

#include "platform/gui/popup_menus.h"
#include "platform/gui/text_codec.h"
#include "ui/widgets/pictures.h"
#include "ui/widgets/string_table.h"

namespace {

void updateMenu(wxMenu *menu, const MenuCommandTable &table) {
    wxMenuItemList &items = menu->GetMenuItems();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        wxMenuItem *item = *it;
        // A submenu item is only descended into; its own enabled state is left as it is.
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
        // Enabling first means an update function only has to disable; one that sets nothing
        // leaves the item enabled.
        item->Enable(true);
        wxUpdateUIEvent event(id);
        table.UpdateMenuId(id, event);
        // Only the fields the update function actually set are applied, and a check mark only on
        // checkable items.
        if (event.GetSetEnabled()) item->Enable(event.GetEnabled());
        if (event.GetSetChecked() && item->IsCheckable()) item->Check(event.GetChecked());
        if (event.GetSetText()) item->SetItemLabel(event.GetText());
    }
}

}  // namespace

void ShowPictureAlways(wxMenuItem *item) {
    GtkWidget *widget = item->GetMenuItem();
    // Skips items with no GTK widget or whose widget class lacks the property; setting an unknown
    // property makes GLib warn.
    if (!widget || !g_object_class_find_property(G_OBJECT_GET_CLASS(widget), "always-show-image")) {
        return;
    }
    g_object_set(widget, "always-show-image", TRUE, nullptr);
}

void MenuCommandTable::UpdateMenuId(int menuId, wxUpdateUIEvent &event) const {
    auto it = commands_.find(menuId);
    // A listed command with an empty update function leaves the event untouched.
    if (it != commands_.end() && it->second) it->second(event);
}

const wxBitmap &CGfxPopupMenu::BitmapFor(int bitmapId) {
    auto it = bitmaps_.find(bitmapId);
    // std::map nodes do not move, so the returned reference stays valid while the menu lives.
    if (it == bitmaps_.end()) it = bitmaps_.emplace(bitmapId, LoadBitmapResource(bitmapId)).first;
    return it->second;
}

void CGfxPopupMenu::SetPicture(wxMenu *menu, wxMenuItem *item, const wxBitmap &bitmap) {
    // Only plain items get pictures; check, radio and separator items are left alone.
    if (item->IsSeparator() || item->GetKind() != wxITEM_NORMAL) return;
    // GTK builds an item's picture when the item is inserted, so the item goes out
    // and back in at the same place.
    size_t position = 0;
    // position is found within the menu that directly holds the item, which may be a submenu.
    if (!menu->FindChildItem(item->GetId(), &position)) return;
    // The enabled state is read before removal and set again after reinsertion.
    bool enabled = item->IsEnabled();
    menu->Remove(item);
    item->SetBitmap(bitmap);
    menu->Insert(position, item);
    item->Enable(enabled);
    ShowPictureAlways(item);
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
        // FindItem also sets menu to the submenu holding the item, which SetPicture needs for its
        // remove and reinsert.
        item = FindItem(CommandToMenuId(commandOrPosition), &menu);
    } else if (commandOrPosition >= 0 &&
               static_cast<size_t>(commandOrPosition) < GetMenuItemCount()) {
        // Out-of-range positions leave item null, so the call does nothing.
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
    // Icons of any other size are scaled to 16x16 with high-quality scaling.
    if (bitmap.GetWidth() != 16 || bitmap.GetHeight() != 16) {
        bitmap = wxBitmap(bitmap.ConvertToImage().Scale(16, 16, wxIMAGE_QUALITY_HIGH));
    }
    SetPicture(menu, item, bitmap);
}

void CGfxPopupMenu::InsertBitmapItem(int commandId, int bitmapId, const wxString &text,
                                     int position) {
    wxMenuItem *item = new wxMenuItem(this, CommandToMenuId(commandId), text);
    item->SetBitmap(BitmapFor(bitmapId));
    // Negative or past-the-end positions append, so -1 appends.
    if (position < 0 || static_cast<size_t>(position) >= GetMenuItemCount()) {
        Append(item);
    } else {
        Insert(position, item);
    }
    ShowPictureAlways(item);
}

void CGfxPopupMenu::InsertBitmapItem(int commandId, int bitmapId, int textId, int position) {
    InsertBitmapItem(commandId, bitmapId, StringFromId(textId), position);
}

// Draws nothing.
void CGfxPopupMenu::SetBanner(int) {}

void CGfxPopupMenu::UpdateItems(const MenuCommandTable &table) {
    updateMenu(this, table);
}

wxBitmap CGfxPopupMenu::PictureOf(const MenuPicture &picture) {
    wxImage image;
    switch (picture.kind) {
        case MenuPicture::None:
            // A null bitmap, so the caller sets no picture.
            return wxBitmap();
        case MenuPicture::Bitmap:
            // Resource bitmaps are returned as loaded, without the 16x16 scaling the other kinds
            // get.
            return BitmapFor(picture.id);
        case MenuPicture::Icon: {
            wxIcon icon = LoadIconResource(picture.id, 16);
            if (!icon.IsOk()) return wxBitmap();
            wxBitmap bitmap;
            bitmap.CopyFromIcon(icon);
            image = bitmap.ConvertToImage();
            break;
        }
        case MenuPicture::Plugin:
            // A plug-in's broken picture leaves its item without one.
            if (picture.plugin) image = LoadPluginPicture(*picture.plugin);
            break;
    }
    if (!image.IsOk()) return wxBitmap();
    if (image.GetWidth() != 16 || image.GetHeight() != 16)
        image = image.Scale(16, 16, wxIMAGE_QUALITY_HIGH);
    return wxBitmap(image);
}

void CGfxPopupMenu::AppendEntries(const MenuEntries &entries) {
    AppendEntriesTo(this, entries);
}

void CGfxPopupMenu::AppendEntriesTo(wxMenu *menu, const MenuEntries &entries) {
    for (const MenuEntry &entry : entries) {
        if (entry.isSeparator()) {
            menu->AppendSeparator();
            continue;
        }
        // textId wins; otherwise the UTF-8 text is used, and gbkText only when text is empty.
        wxString text = entry.textId         ? StringFromId(entry.textId)
                        : entry.text.empty() ? textFromGbk(entry.gbkText)
                                             : wxString::FromUTF8(entry.text);
        // A menu shows & as the mark of its access key.
        text.Replace("&", "&&");
        wxMenu *submenu = nullptr;
        if (!entry.submenu.empty()) {
            submenu = new wxMenu;
            AppendEntriesTo(submenu, entry.submenu);
        }
        // Entries with no command get wxID_ANY, a fresh id.
        const int id = entry.command ? CommandToMenuId(entry.command) : wxID_ANY;
        auto *item = new wxMenuItem(menu, id, text, wxEmptyString, wxITEM_NORMAL, submenu);
        // GTK makes an item's picture when the item is inserted.
        const wxBitmap bitmap = PictureOf(entry.picture);
        // The bitmap goes on before Append and ShowPictureAlways runs after it, since it needs the
        // item's GTK widget.
        if (bitmap.IsOk()) item->SetBitmap(bitmap);
        menu->Append(item);
        if (bitmap.IsOk()) ShowPictureAlways(item);
        // Greying happens after the item is in the menu.
        if (entry.greyed) item->Enable(false);
    }
}

int ChooseFromMenu(wxWindow *owner, const MenuEntries &entries, const wxPoint &position) {
    // The menu and its bitmap cache live only for this one showing.
    CGfxPopupMenu menu;
    menu.AppendEntries(entries);
    return popupMenus().choose(owner, menu, position);
}
