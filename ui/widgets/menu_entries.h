#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct TalvoImage;

// A menu as data: what a menu model decides (commands, texts, pictures, greyed items,
// submenus) before any menu is made, so it can be tested without a display. The
// builder (menu_builder.h) makes the pop-up menu from it.

struct MenuPicture {
    enum Kind { None, Bitmap, Icon, Plugin };
    Kind kind = None;
    // The bitmap or icon resource.
    int id = 0;
    // A plug-in's own picture; the registry keeps it.
    const TalvoImage *plugin = nullptr;

    static MenuPicture bitmap(int id) { return {Bitmap, id, nullptr}; }
    static MenuPicture icon(int id) { return {Icon, id, nullptr}; }
    bool operator==(const MenuPicture &) const = default;
};

struct MenuEntry {
    // 0 for a separator or a submenu's own entry.
    int command = 0;
    // The text: from the string table when textId is set, else text (UTF-8), else
    // gbkText (code page 936, as the user's files hold it).
    int textId = 0;
    std::string text;
    std::string gbkText;
    MenuPicture picture;
    bool greyed = false;
    std::vector<MenuEntry> submenu;

    bool isSeparator() const {
        return command == 0 && submenu.empty() && textId == 0 && text.empty() && gbkText.empty();
    }
};

using MenuEntries = std::vector<MenuEntry>;

inline MenuEntry menuSeparator() {
    return MenuEntry{};
}

inline MenuEntry menuItem(int command, std::string text, int bitmapId = 0) {
    MenuEntry entry;
    entry.command = command;
    entry.text = std::move(text);
    if (bitmapId) entry.picture = MenuPicture::bitmap(bitmapId);
    return entry;
}

inline MenuEntry menuItemById(int command, int textId, int bitmapId = 0) {
    MenuEntry entry;
    entry.command = command;
    entry.textId = textId;
    if (bitmapId) entry.picture = MenuPicture::bitmap(bitmapId);
    return entry;
}

// The entry of command anywhere in entries (submenus too); nullptr when none.
inline const MenuEntry *findMenuEntry(const MenuEntries &entries, int command) {
    for (const MenuEntry &entry : entries) {
        if (entry.command == command && command != 0) return &entry;
        if (const MenuEntry *inner = findMenuEntry(entry.submenu, command)) return inner;
    }
    return nullptr;
}

// How many bytes of a line from the user's reply lists a menu shows.
constexpr size_t kMenuLineBytes = 20;

// A line of the user's reply lists (code page 936) as a menu shows it: whole up to
// kMenuLineBytes, else its first kMenuLineBytes at most, cut between characters, and
// "...".
std::string menuLineText(const std::string &gbkLine);
