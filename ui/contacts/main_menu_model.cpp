/*
 * Builds the main and status menus as entry lists, and applies a chosen automatic-reply line to
 * the options. The away submenu gives each reply line a command of its own, numbered from
 * ID_AUTOREPLY_FIRST in the order of facts.replies. ChooseAutoReply takes a replies list and turns
 * such a command back into its line, so both must be given the same list for the numbers to match.
 */
#include "ui/contacts/main_menu_model.h"

#include "core/records.h"
#include "res/pictures.h"
#include "ui/app/main_command_ids.h"

namespace {

// The away menu marks the chosen reply with the away picture, the others as offline.
constexpr int kChosenPicture = IDB_STATUS_AWAY;
constexpr int kOtherPicture = IDB_STATUS_OFFLINE;

// The parent entry has command 0; only the entries of its submenu carry commands.
MenuEntry Submenu(std::string text, int bitmapId, MenuEntries items) {
    MenuEntry entry = menuItem(0, std::move(text), bitmapId);
    entry.submenu = std::move(items);
    return entry;
}

}  // namespace

MenuEntries MainMenu(uint32_t ownUin) {
    MenuEntry webCode = menuItem(ID_MAIN_WEBCODE, "获取代码");
    webCode.picture = MenuPicture::icon(IDI_WEB_CODE);
    MenuEntries menu = {webCode, menuSeparator(),
                        Submenu("档案管理", IDB_ARCHIVE,
                                {menuItem(ID_MAIN_MSGMGR, "消息管理器", IDB_MSGMGR),
                                 menuItem(ID_MAIN_FRIENDMGR, "好友管理器", IDB_FRIEND_MGR)})};
    // The broadcast entry comes right after the archive submenu, and only for SYSTEM_UIN.
    if (ownUin == SYSTEM_UIN) {
        MenuEntry broadcast = menuItem(ID_MAIN_BROADCAST, "系统广播");
        broadcast.picture = MenuPicture::icon(IDI_SYSTEM_MSGS);
        menu.push_back(broadcast);
    }
    // Each entry is copied out of the initializer list and appended in order after the fixed head.
    for (MenuEntry entry :
         {menuSeparator(), menuItem(ID_MAIN_CHANGEUSER, "更改用户", IDB_CHANGE_USER),
          menuItem(ID_MAIN_REGWIZARD, "注册向导", IDB_REG_WIZARD), menuSeparator(),
          menuItem(ID_MAIN_MYDETAIL, "个人设定", IDB_DETAILS),
          menuItem(ID_MAIN_OPTIONS, "系统参数", IDB_SETTINGS), menuSeparator(),
          menuItem(ID_HELP, "帮助", IDB_HELP), menuSeparator(),
          menuItem(ID_APP_EXIT, "退出", IDB_EXIT)}) {
        menu.push_back(entry);
    }
    return menu;
}

MenuEntries StatusMenu(const StatusMenuFacts &facts) {
    MenuEntries away;
    for (size_t n = 0; n < facts.replies.size(); ++n) {
        MenuEntry line;
        line.command = ID_AUTOREPLY_FIRST + static_cast<int>(n);
        line.gbkText = menuLineText(facts.replies[n]);
        // A line is marked only when automatic reply is on and its text equals the reply in use
        // exactly, so lines with the same text are marked together.
        const bool chosen = facts.autoReplyOn && facts.replies[n] == facts.autoReply;
        line.picture = MenuPicture::bitmap(chosen ? kChosenPicture : kOtherPicture);
        away.push_back(line);
        // A separator follows every line, the last one included, before the no-reply entry.
        away.push_back(menuSeparator());
    }
    // The no-reply entry gets the chosen picture exactly when automatic reply is off.
    away.push_back(
        menuItem(ID_STATUS_AWAY, "无回复消息", facts.autoReplyOn ? kOtherPicture : kChosenPicture));
    away.push_back(menuSeparator());
    away.push_back(menuItem(ID_STATUS_AWAY_CUSTOM, "自定义...", IDB_SETTINGS));
    return {menuItem(ID_STATUS_ONLINE, "上线", IDB_STATUS_ONLINE),       menuSeparator(),
            Submenu("离开", IDB_STATUS_AWAY, std::move(away)),           menuSeparator(),
            menuItem(ID_STATUS_INVISIBLE, "隐身", IDB_STATUS_INVISIBLE), menuSeparator(),
            menuItem(ID_STATUS_OFFLINE, "离线", IDB_STATUS_OFFLINE)};
}

bool ChooseAutoReply(ZynOption &options, const std::vector<std::string> &replies, int command) {
    if (command < ID_AUTOREPLY_FIRST || command > ID_AUTOREPLY_LAST) return false;
    const size_t n = static_cast<size_t>(command - ID_AUTOREPLY_FIRST);
    if (n >= replies.size()) return false;
    // The flag is ORed in, so the other option flags keep their values.
    options.flags |= OPT_AUTO_REPLY;
    options.autoReply = replies[n];
    return true;
}
