#pragma once

#include <wx/bitmap.h>
#include <wx/event.h>
#include <wx/menu.h>

#include <functional>
#include <map>

#include "platform/gui/menu_ids.h"
#include "ui/widgets/menu_entries.h"

class wxIcon;

// The commands a window handles, for greying the items of its menus: wx cannot ask a
// window whether a command has a handler, so each menu owner lists its commands here
// (with an optional update function that sets the item's state). Command ids are the
// program's numbers (see platform/gui/menu_ids.h).
class MenuCommandTable {
public:
    using Update = std::function<void(wxUpdateUIEvent &)>;

    void Add(int commandId, Update update = {}) {
        commands_[CommandToMenuId(commandId)] = std::move(update);
    }
    bool Handles(int commandId) const { return HandlesMenuId(CommandToMenuId(commandId)); }
    bool HandlesMenuId(int menuId) const { return commands_.count(menuId) != 0; }
    // Runs the update function of the command with that wx menu id, if it has one.
    void UpdateMenuId(int menuId, wxUpdateUIEvent &event) const;

    // Binds handler to the command on owner and lists the command.
    template <typename Handler>
    void Bind(wxEvtHandler *owner, int commandId, Handler handler, Update update = {}) {
        owner->Bind(wxEVT_MENU, handler, CommandToMenuId(commandId));
        Add(commandId, std::move(update));
    }

private:
    std::map<int, Update> commands_;
};

// GTK shows a menu item's picture only when the desktop's gtk-menu-images setting is on,
// and it is off by default; an item given this shows its picture anyway. Call it once
// the item is in its menu.
void ShowPictureAlways(wxMenuItem *item);

// A pop-up menu with a 16x16 picture beside its items, made for one showing: build
// it, decorate the items, update them, show it with wxWindow::PopupMenu. Its methods
// take the program's command ids; items appended with wx's own methods need
// CommandToMenuId.
//
// The menus are the desktop's own, drawn by GTK, which lets no program draw menu
// items. The pictures show whatever the desktop's menu-image setting says, but the
// picture banner down the left edge and the bold default item cannot be shown
// (SetBanner keeps the callers' code as it is and draws nothing), and item sizes,
// separators and colours are the desktop theme's.
class CGfxPopupMenu : public wxMenu {
public:
    CGfxPopupMenu() = default;

    wxMenuItem *AppendCommand(int commandId, const wxString &text);
    wxMenuItem *AppendCommand(int commandId, int textId);
    bool IsCommandEnabled(int commandId) const { return IsEnabled(CommandToMenuId(commandId)); }

    // Gives an item the picture of a bitmap resource; each resource is loaded once per
    // menu. By command: an item anywhere in the menu tree. By position: the item at
    // that position of this menu (separators keep no picture).
    void SetItemBitmap(int commandOrPosition, int bitmapId, bool byCommand = true);
    void SetItemIcon(int commandId, const wxIcon &icon);
    // Inserts a new item before position (-1 appends) and gives it the bitmap.
    void InsertBitmapItem(int commandId, int bitmapId, const wxString &text, int position = -1);
    void InsertBitmapItem(int commandId, int bitmapId, int textId, int position = -1);
    void SetBanner(int bitmapId);

    // Appends what a menu model decided: items with their texts, pictures and greyed
    // states, separators and submenus.
    void AppendEntries(const MenuEntries &entries);

    // Greys every item (submenus included) whose command the table does not list;
    // items it lists are enabled and then given the state their update function sets.
    void UpdateItems(const MenuCommandTable &table);

    // How many bitmap resources this menu has loaded.
    size_t LoadedBitmapCount() const { return bitmaps_.size(); }

private:
    const wxBitmap &BitmapFor(int bitmapId);
    void SetPicture(wxMenu *menu, wxMenuItem *item, const wxBitmap &bitmap);
    void AppendEntriesTo(wxMenu *menu, const MenuEntries &entries);
    wxBitmap PictureOf(const MenuPicture &picture);

    std::map<int, wxBitmap> bitmaps_;
};

// Shows the menu a model decided at position in owner's client coordinates (wxDefaultPosition:
// at the pointer) through the installed pop-up menus; the command chosen, 0 when none.
int ChooseFromMenu(wxWindow *owner, const MenuEntries &entries,
                   const wxPoint &position = wxDefaultPosition);
