#pragma once

#include <cstdint>
#include <optional>

#include "core/qid.h"

class ZynContact;
class ZynGroup;
class ZynLink;

// What the user last clicked in the contact list: the contact or group an item menu or a
// double click was opened on, and what was under the pointer when the list's own menu
// opened. A menu's commands run after it has closed and read it here. Contacts are kept
// by number and groups by id, never by pointer, so a command finds nothing, rather than
// a deleted object, when its contact or group went meanwhile.
struct ListClick {
    std::optional<QID> contact;
    std::optional<uint32_t> group;
    // Under the pointer when the list menu opened: 1 a folder header, 2 an item, 3 a
    // scroll button, 0 nothing; its index; the folder the list showed.
    int hitType = 0;
    int hitIndex = -1;
    int hitFolder = -1;
    // The contact of that item: the list may re-sort while the menu is up, and the
    // command must reach the contact the user pointed at, not whoever took its place.
    std::optional<QID> hitContact;

    // The clicked contact or group as the link has it now; nullptr when none was
    // clicked or it has gone.
    ZynContact *findContact(const ZynLink &link) const;
    ZynGroup *findGroup(const ZynLink &link) const;
    void clear() { *this = ListClick{}; }
};

// The one record of the main window's list; emptied when the user is unloaded.
ListClick &listClick();
