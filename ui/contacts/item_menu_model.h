#pragma once

#include <string>
#include <vector>

#include "ui/widgets/menu_entries.h"

class Plugin;

// What the item menu of a contact or group depends on.
struct ItemMenuFacts {
    // The contact list's folder the item is in.
    int folder = 0;
    // The clicked item is a contact that is not offline.
    bool contactOnline = false;
    // The user is signed out.
    bool ownOffline = false;
};

// The menu of a clicked contact or group item: by folder (friends and user-made
// folders; web visitors and strangers; groups; blacklist), an online friend's menu
// ending with one item per session plug-in, messages greyed while signed out.
MenuEntries ItemMenu(const ItemMenuFacts &facts);

// The plug-ins a friend's menu offers, session libraries and external programs, in
// registry order: the n-th is command ID_PLUGIN_FIRST + n.
std::vector<const Plugin *> SessionPlugins();
// The plug-in of that command, or nullptr.
const Plugin *SessionPluginOf(int command);

// The link a contact's home page opens: the text without its surrounding blanks, with
// "http://" put before it when it names no scheme ("www.example.com"). Which schemes
// may open is the link opener's to decide.
std::string HomePageLink(const std::string &text);
// The link that writes to a contact's e-mail address.
std::string MailLink(const std::string &address);
