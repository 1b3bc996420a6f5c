#include "ui/contacts/main_menu_model.h"

#include "core/records.h"
#include "ui/app/main_command_ids.h"

namespace {

constexpr int kSysMsgIcon = 153;
constexpr int kChosenPicture = 165;
constexpr int kOtherPicture = 164;

MenuEntry Submenu(std::string text, int bitmapId, MenuEntries items) {
    MenuEntry entry = menuItem(0, std::move(text), bitmapId);
    entry.submenu = std::move(items);
    return entry;
}

}  // namespace

MenuEntries MainMenu(uint32_t ownUin) {
    MenuEntry webCode = menuItem(ID_MAIN_WEBCODE, "获取代码");
    webCode.picture = MenuPicture::icon(256);
    MenuEntries menu = {webCode, menuSeparator(),
                        Submenu("档案管理", 212,
                                {menuItem(ID_MAIN_MSGMGR, "消息管理器", 182),
                                 menuItem(ID_MAIN_FRIENDMGR, "好友管理器", 213)})};
    if (ownUin == SYSTEM_UIN) {
        MenuEntry broadcast = menuItem(ID_MAIN_BROADCAST, "系统广播");
        broadcast.picture = MenuPicture::icon(kSysMsgIcon);
        menu.push_back(broadcast);
    }
    for (MenuEntry entry :
         {menuSeparator(), menuItem(ID_MAIN_CHANGEUSER, "更改用户", 173),
          menuItem(ID_MAIN_REGWIZARD, "注册向导", 172), menuSeparator(),
          menuItem(ID_MAIN_MYDETAIL, "个人设定", 170), menuItem(ID_MAIN_OPTIONS, "系统参数", 168),
          menuSeparator(), menuItem(ID_HELP, "帮助", 193), menuSeparator(),
          menuItem(ID_APP_EXIT, "退出", 180)}) {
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
        const bool chosen = facts.autoReplyOn && facts.replies[n] == facts.autoReply;
        line.picture = MenuPicture::bitmap(chosen ? kChosenPicture : kOtherPicture);
        away.push_back(line);
        away.push_back(menuSeparator());
    }
    away.push_back(
        menuItem(ID_STATUS_AWAY, "无回复消息", facts.autoReplyOn ? kOtherPicture : kChosenPicture));
    away.push_back(menuSeparator());
    away.push_back(menuItem(ID_STATUS_AWAY_CUSTOM, "自定义...", 168));
    return {menuItem(ID_STATUS_ONLINE, "上线", 163),    menuSeparator(),
            Submenu("离开", 165, std::move(away)),      menuSeparator(),
            menuItem(ID_STATUS_INVISIBLE, "隐身", 161), menuSeparator(),
            menuItem(ID_STATUS_OFFLINE, "离线", 164)};
}

bool ChooseAutoReply(ZynOption &options, const std::vector<std::string> &replies, int command) {
    if (command < ID_AUTOREPLY_FIRST || command > ID_AUTOREPLY_LAST) return false;
    const size_t n = static_cast<size_t>(command - ID_AUTOREPLY_FIRST);
    if (n >= replies.size()) return false;
    options.flags |= OPT_AUTO_REPLY;
    options.autoReply = replies[n];
    return true;
}
