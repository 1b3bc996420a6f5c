/*
 * Builds the contact list's right-click menu from ListMenuFacts, then greys what cannot run. The
 * group commands lead when the list shows the groups folder. A remove and rename pair ends the
 * menu for an item, or for the groups folder's header. Each entry with a command is greyed unless
 * facts.handled accepts it; the icon size already in use and deleting a fixed folder are greyed
 * too.
 */
#include "ui/contacts/list_menu_model.h"

#include "res/pictures.h"
#include "res/strings.h"
#include "ui/contacts/contact_command_ids.h"
#include "ui/contacts/contact_commands_model.h"

namespace {

constexpr int kGroupsFolder = 2;

void GreyWhatCannotRun(MenuEntries &menu, const ListMenuFacts &facts) {
    for (MenuEntry &entry : menu) {
        // Separators carry command 0 and are left alone.
        if (entry.command == 0) continue;
        // With no handled function set, every command is greyed.
        entry.greyed = !facts.handled || !facts.handled(entry.command);
        // largeIcon false means small icons are in use, so that entry is greyed; the next line
        // does the same for large icons.
        if (entry.command == ID_OUTBAR_SMALLICON && !facts.largeIcon) entry.greyed = true;
        if (entry.command == ID_OUTBAR_LARGEICON && facts.largeIcon) entry.greyed = true;
        // Deleting a fixed folder would shift the folders after it, and a contact's
        // kind follows its folder's index.
        if (entry.command == ID_OUTBAR_DELETE && facts.hitType == 1 &&
            facts.hitIndex < kFixedFolders)
            entry.greyed = true;
    }
}

}  // namespace

MenuEntries ListMenu(const ListMenuFacts &facts) {
    MenuEntries menu;
    if (facts.folder == kGroupsFolder) {
        menu.push_back(menuItemById(ID_GROUP_SEARCH, IDS_FIND_GROUP, IDB_FIND_PEOPLE));
        menu.push_back(menuItemById(ID_GROUP_CREATE, IDS_CREATE_GROUP, IDB_CREATE_GROUP));
        menu.push_back(menuSeparator());
    }
    menu.push_back(menuItem(ID_OUTBAR_SMALLICON, "小图标", IDB_SMALL_ICONS));
    menu.push_back(menuItem(ID_OUTBAR_LARGEICON, "大图标", IDB_LARGE_ICONS));
    menu.push_back(menuItem(ID_OUTBAR_TEXTCOLOR, "改变字体颜色", IDB_TEXT_COLOUR));
    menu.push_back(menuItem(ID_OUTBAR_BKCOLOR, "改变背景颜色", IDB_BACK_COLOUR));
    menu.push_back(menuSeparator());
    menu.push_back(menuItemById(ID_OUTBAR_ONLINEONLY,
                                facts.onlineOnly ? IDS_SHOW_EVERYONE : IDS_ONLINE_ONLY,
                                IDB_ONLINE_ONLY));
    if (facts.hitType == 2) {
        menu.push_back(menuSeparator());
        menu.push_back(
            menuItemById(ID_OUTBAR_DELETE, IDS_REMOVE_FROM_FOLDER, IDB_REMOVE_FROM_FOLDER));
        menu.push_back(menuItemById(ID_OUTBAR_RENAME, IDS_RENAME_CONTACT, IDB_RENAME));
    } else if (facts.hitType == 1 && facts.hitIndex == kGroupsFolder) {
        menu.push_back(menuSeparator());
        menu.push_back(menuItemById(ID_OUTBAR_DELETE, IDS_DELETE_FOLDER, IDB_DELETE_FOLDER));
        menu.push_back(menuItemById(ID_OUTBAR_RENAME, IDS_RENAME_FOLDER, IDB_RENAME));
    }
    GreyWhatCannotRun(menu, facts);
    return menu;
}
