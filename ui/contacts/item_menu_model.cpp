/*
 * Builds the contact list's item menus as plain entry lists, and maps plug-in commands and contact
 * fields to what they open. ItemMenu picks a fixed base menu by folder, adds the session plug-ins
 * for an online contact in the friends folder, and greys the message entry while the user is
 * signed out. SessionPluginOf recomputes the same plug-in order, so a command id leads back to the
 * plug-in listed at its position. HomePageLink and MailLink trim the stored text and add a scheme.
 */
#include "ui/contacts/item_menu_model.h"

#include <cctype>

#include "core/plugin.h"
#include "res/pictures.h"
#include "ui/contacts/contact_command_ids.h"

namespace {

MenuEntries FriendMenu() {
    return {menuItem(ID_CONTACT_MESSAGE, "收发讯息", IDB_SEND_MSG),
            menuSeparator(),
            menuItem(ID_CONTACT_SENDMAIL, "发送邮件", IDB_SEND_MAIL),
            menuItem(ID_CONTACT_HOMEPAGE, "个人主页", IDB_HOME_PAGE),
            menuItem(ID_CONTACT_HISTORY, "聊天记录", IDB_MSGMGR),
            menuItem(ID_CONTACT_DETAIL, "查看资料", IDB_DETAILS)};
}

MenuEntries StrangerMenu() {
    return {menuItem(ID_CONTACT_MESSAGE, "收发讯息", IDB_SEND_MSG),
            menuItem(ID_CONTACT_ADDFRIEND, "加为好友", IDB_FIND_PEOPLE),
            menuItem(ID_CONTACT_HISTORY, "聊天记录", IDB_MSGMGR),
            menuItem(ID_CONTACT_DETAIL, "查看资料", IDB_DETAILS)};
}

MenuEntries GroupMenu() {
    return {menuItem(ID_GROUP_MESSAGE, "发群组消息", IDB_SEND_MSG),
            menuItem(ID_GROUP_INFO, "查看群组资料", IDB_DETAILS), menuSeparator(),
            menuItem(ID_GROUP_QUIT, "退出该群", IDB_EXIT)};
}

MenuEntries BlacklistMenu() {
    return {menuItem(ID_CONTACT_DETAIL, "查看资料", IDB_DETAILS),
            menuItem(ID_CONTACT_HISTORY, "聊天记录", IDB_MSGMGR)};
}

}  // namespace

MenuEntries ItemMenu(const ItemMenuFacts &facts) {
    MenuEntries menu;
    // Folders: 0 friends, 1 web visitors, 2 groups, 3 strangers, 4 blacklist, then the
    // user's own.
    switch (facts.folder) {
        // Web visitors and strangers share one menu; the default branch also covers folder 0 and
        // every index past 4, the user's own folders.
        case 1:
        case 3:
            menu = StrangerMenu();
            break;
        case 2:
            menu = GroupMenu();
            break;
        case 4:
            menu = BlacklistMenu();
            break;
        default:
            menu = FriendMenu();
            break;
    }
    // Only folder 0 gets plug-in entries; user-made folders get the friend menu without them.
    if (facts.folder == 0 && facts.contactOnline) {
        int command = ID_PLUGIN_FIRST;
        for (const Plugin *plugin : SessionPlugins()) {
            MenuEntry entry;
            // The numbering follows SessionPlugins order: the third plug-in gets ID_PLUGIN_FIRST +
            // 2, and SessionPluginOf turns that back into index 2.
            entry.command = command++;
            entry.gbkText = plugin->displayName;
            entry.picture.kind = MenuPicture::Plugin;
            entry.picture.plugin = &plugin->icon;
            menu.push_back(entry);
        }
    }
    // Only ID_CONTACT_MESSAGE is greyed; the group menu's ID_GROUP_MESSAGE stays as it is.
    if (facts.ownOffline) {
        for (MenuEntry &entry : menu) {
            if (entry.command == ID_CONTACT_MESSAGE) entry.greyed = true;
        }
    }
    return menu;
}

std::vector<const Plugin *> SessionPlugins() {
    std::vector<const Plugin *> plugins;
    for (const auto &plugin : pluginList) {
        // Plug-ins of other types are skipped and take no command number.
        if (plugin->type == PLUGIN_NET || plugin->type == PLUGIN_EXE)
            plugins.push_back(plugin.get());
    }
    return plugins;
}

const Plugin *SessionPluginOf(int command) {
    // The range check comes before the subtraction, so n never comes from a negative difference.
    if (command < ID_PLUGIN_FIRST || command > ID_PLUGIN_LAST) return nullptr;
    const std::vector<const Plugin *> plugins = SessionPlugins();
    const size_t n = static_cast<size_t>(command - ID_PLUGIN_FIRST);
    return n < plugins.size() ? plugins[n] : nullptr;
}

namespace {

std::string Trimmed(const std::string &text) {
    const char *blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return std::string();
    // Example: for "  a b \n" first is 2 and the last non-blank is 4, giving 4 - 2 + 1 = 3
    // characters, "a b". Text made only of blanks has already returned empty above.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// A scheme: a letter, then letters, digits, "+", "-" or ".", up to a colon.
bool NamesScheme(const std::string &text) {
    // "mailto:x" names a scheme; "1a:x" does not, because of its leading digit, and "a b:x" does
    // not, because of its space.
    const size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0 ||
        !std::isalpha(static_cast<unsigned char>(text[0])))
        return false;
    for (size_t i = 1; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

}  // namespace

std::string HomePageLink(const std::string &text) {
    const std::string link = Trimmed(text);
    if (link.empty() || NamesScheme(link)) return link;
    return "http://" + link;
}

std::string MailLink(const std::string &address) {
    const std::string trimmed = Trimmed(address);
    // Likewise an empty address gives no "mailto:" link, so the empty-field message is shown.
    return trimmed.empty() ? std::string() : "mailto:" + trimmed;
}
