#pragma once

#include <wx/menu.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/gui/menu_ids.h"
#include "platform/gui/popup_menus.h"

// Answers pop-up menus from a script of command numbers (0, as if dismissed, when the
// script is empty) and keeps what each menu offered. A scripted command that the menu
// does not hold as an enabled item is refused with 0, as a user could not click it.
// Installs itself while it lives.
class FakePopupMenus : public PopupMenus {
public:
    struct Item {
        int command;  // the program's number
        std::string label;
        bool enabled;
        bool checked;
    };

    FakePopupMenus() { setPopupMenus(this); }
    ~FakePopupMenus() override { setPopupMenus(nullptr); }

    int choose(wxWindow *, wxMenu &menu, const wxPoint &) override {
        std::vector<Item> items;
        collect(menu, items);
        shown.push_back(items);
        if (answers.empty()) return 0;
        int answer = answers.front();
        answers.pop_front();
        for (const Item &item : items) {
            if (item.command == answer && item.enabled) return answer;
        }
        return 0;
    }

    std::deque<int> answers;
    // Every menu shown, its items (submenus' items included) in order.
    std::vector<std::vector<Item>> shown;

private:
    static void collect(wxMenu &menu, std::vector<Item> &items) {
        for (wxMenuItem *item : menu.GetMenuItems()) {
            if (item->IsSeparator()) continue;
            if (item->IsSubMenu()) {
                collect(*item->GetSubMenu(), items);
                continue;
            }
            items.push_back({MenuIdToCommand(item->GetId()),
                             std::string(item->GetItemLabelText().utf8_str()), item->IsEnabled(),
                             item->IsCheckable() && item->IsChecked()});
        }
    }
};
