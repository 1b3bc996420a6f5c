#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/widgets/menu_entries.h"

class ZynOption;

// The main menu (the main-menu button and the tray's right click). The system
// broadcast is there only for the server's own number.
MenuEntries MainMenu(uint32_t ownUin);

// What the status menu depends on: the automatic-reply lines (code page 936) and
// which of them is in use.
struct StatusMenuFacts {
    std::vector<std::string> replies;
    bool autoReplyOn = false;
    std::string autoReply;
};

// The status menu (the status button and the tray's click), with the automatic-reply
// lines in its away submenu.
MenuEntries StatusMenu(const StatusMenuFacts &facts);

// An automatic-reply line chosen by its command: when line n of replies exists, it
// becomes the reply in use and the option is set; false, options unchanged, when not.
bool ChooseAutoReply(ZynOption &options, const std::vector<std::string> &replies, int command);
