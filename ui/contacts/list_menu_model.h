#pragma once

#include <functional>

#include "ui/widgets/menu_entries.h"

// What the contact list's own menu depends on.
struct ListMenuFacts {
    // The folder the list shows.
    int folder = 0;
    // Under the pointer: 1 a folder header, 2 an item, 3 a scroll button, else nothing;
    // and its index.
    int hitType = 0;
    int hitIndex = -1;
    bool onlineOnly = false;
    bool largeIcon = true;
    // Whether a command has a handler; the others are greyed.
    std::function<bool(int command)> handled;
};

// The menu of a right click on the contact list: icon size and colours, the group
// commands in the groups folder, all or online users, and removing or renaming what
// is under the pointer.
MenuEntries ListMenu(const ListMenuFacts &facts);
