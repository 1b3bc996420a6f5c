#include "ui/contacts/list_menu_model.h"

#include "ui/contacts/contact_command_ids.h"
#include "ui/contacts/contact_commands_model.h"

namespace {

constexpr int kGroupsFolder = 2;

void GreyWhatCannotRun(MenuEntries &menu, const ListMenuFacts &facts) {
    for (MenuEntry &entry : menu) {
        if (entry.command == 0) continue;
        entry.greyed = !facts.handled || !facts.handled(entry.command);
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
        menu.push_back(menuItemById(ID_GROUP_SEARCH, 552, 199));
        menu.push_back(menuItemById(ID_GROUP_CREATE, 553, 245));
        menu.push_back(menuSeparator());
    }
    menu.push_back(menuItem(ID_OUTBAR_SMALLICON, "小图标", 175));
    menu.push_back(menuItem(ID_OUTBAR_LARGEICON, "大图标", 174));
    menu.push_back(menuItem(ID_OUTBAR_TEXTCOLOR, "改变字体颜色", 178));
    menu.push_back(menuItem(ID_OUTBAR_BKCOLOR, "改变背景颜色", 177));
    menu.push_back(menuSeparator());
    menu.push_back(menuItemById(ID_OUTBAR_ONLINEONLY, facts.onlineOnly ? 146 : 145, 169));
    if (facts.hitType == 2) {
        menu.push_back(menuSeparator());
        menu.push_back(menuItemById(ID_OUTBAR_DELETE, 118, 176));
        menu.push_back(menuItemById(ID_OUTBAR_RENAME, 119, 167));
    } else if (facts.hitType == 1 && facts.hitIndex == kGroupsFolder) {
        menu.push_back(menuSeparator());
        menu.push_back(menuItemById(ID_OUTBAR_DELETE, 120, 181));
        menu.push_back(menuItemById(ID_OUTBAR_RENAME, 121, 167));
    }
    GreyWhatCannotRun(menu, facts);
    return menu;
}
