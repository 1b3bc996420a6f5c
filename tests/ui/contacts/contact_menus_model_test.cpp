// The item, list, main and status menus as data: commands, texts, pictures, greyed items.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/plugin.h"
#include "core/records.h"
#include "ui/app/main_command_ids.h"
#include "ui/contacts/contact_command_ids.h"
#include "ui/contacts/item_menu_model.h"
#include "ui/contacts/list_menu_model.h"
#include "ui/contacts/main_menu_model.h"

using ::testing::ElementsAreArray;

namespace {

// The commands of a menu in order, 0 for separators and submenus.
std::vector<int> commands(const MenuEntries &menu) {
    std::vector<int> ids;
    // Only the top level is read; submenu entries are checked through their parent's submenu
    // field.
    for (const MenuEntry &entry : menu) ids.push_back(entry.command);
    return ids;
}

// Commands of the entries flagged greyed, in menu order; a greyed separator or submenu would
// appear as 0.
std::vector<int> greyed(const MenuEntries &menu) {
    std::vector<int> ids;
    for (const MenuEntry &entry : menu) {
        if (entry.greyed) ids.push_back(entry.command);
    }
    return ids;
}

// Gives -1 when the command is missing or its picture is not a bitmap, such as a plug-in icon, so
// a missing entry fails the comparison instead of dereferencing null.
int bitmapOf(const MenuEntries &menu, int command) {
    const MenuEntry *entry = findMenuEntry(menu, command);
    return entry && entry->picture.kind == MenuPicture::Bitmap ? entry->picture.id : -1;
}

class ItemMenuTest : public ::testing::Test {
protected:
    // The plug-in registry is global, so each test clears it to keep registrations from leaking
    // into the next test.
    void TearDown() override { clearPlugins(); }
    // A session library, a tool and an external program, as the fixtures register them.
    static void addFixturePlugins() {
        add(std::make_unique<NetPlugin>(), "echo_session", "回声");
        add(std::make_unique<ToolPlugin>(), "settings_tool", "Settings");
        add(std::make_unique<ExePlugin>(), "arg_recorder", "Recorder");
    }
    // The names are set before release() hands ownership to the registry, so the unique_ptr never
    // deletes a registered plugin.
    static void add(std::unique_ptr<Plugin> plugin, const char *name, const char *shown) {
        plugin->name = name;
        plugin->displayName = shown;
        registerPlugin(plugin.release());
    }
};

// P0 and P1 are the first two plug-in command ids, given out in registry order to the plug-ins
// that get a menu item.
constexpr int M = ID_CONTACT_MESSAGE, MAIL = ID_CONTACT_SENDMAIL, HOME = ID_CONTACT_HOMEPAGE,
              HIST = ID_CONTACT_HISTORY, DET = ID_CONTACT_DETAIL, ADD = ID_CONTACT_ADDFRIEND,
              P0 = ID_PLUGIN_FIRST, P1 = ID_PLUGIN_FIRST + 1;

// Going by the case labels, the facts are folder, whether the contact is online and whether the
// user is offline. In these cases, folder 0 with the contact online gets P0 and P1, the tool gets
// no item, and a user offline greys only the message command.
TEST_F(ItemMenuTest, EachFolderHasItsMenuAndOnlyOnlineFriendsOfferThePlugins) {
    struct Case {
        const char *what;
        bool plugins;
        ItemMenuFacts facts;
        std::vector<int> commands;
        std::vector<int> greyed;
    };
    const Case cases[] = {
        {"online friend, no plug-ins", false, {0, true, false}, {M, 0, MAIL, HOME, HIST, DET}, {}},
        {"online friend", true, {0, true, false}, {M, 0, MAIL, HOME, HIST, DET, P0, P1}, {}},
        {"offline friend", true, {0, false, false}, {M, 0, MAIL, HOME, HIST, DET}, {}},
        {"online friend, user offline",
         true,
         {0, true, true},
         {M, 0, MAIL, HOME, HIST, DET, P0, P1},
         {M}},
        {"user-made folder", true, {5, true, false}, {M, 0, MAIL, HOME, HIST, DET}, {}},
        {"web visitor", true, {1, true, false}, {M, ADD, HIST, DET}, {}},
        {"stranger, user offline", true, {3, true, true}, {M, ADD, HIST, DET}, {M}},
        {"blacklisted", true, {4, true, true}, {DET, HIST}, {}},
        {"group", true, {2, false, false}, {ID_GROUP_MESSAGE, ID_GROUP_INFO, 0, ID_GROUP_QUIT}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for every case because the cases switch between having plug-ins and not, and
        // registration is global.
        clearPlugins();
        if (c.plugins) addFixturePlugins();
        const MenuEntries menu = ItemMenu(c.facts);
        EXPECT_THAT(commands(menu), ElementsAreArray(c.commands));
        EXPECT_THAT(greyed(menu), ElementsAreArray(c.greyed));
    }
}

TEST_F(ItemMenuTest, TextsAndPictures) {
    addFixturePlugins();
    const MenuEntries friends = ItemMenu({0, true, false});
    // Command and bitmap id pairs, compared as given.
    const std::pair<int, int> pictures[] = {
        {M, 166}, {MAIL, 187}, {HOME, 179}, {HIST, 182}, {DET, 170}};
    for (auto [command, bitmap] : pictures)
        EXPECT_EQ(bitmapOf(friends, command), bitmap) << command;
    EXPECT_EQ(findMenuEntry(friends, M)->text, "收发讯息");
    EXPECT_EQ(findMenuEntry(friends, HOME)->text, "个人主页");
    // The plug-ins by their own names and pictures, in registry order, the tool left out.
    const MenuEntry *session = findMenuEntry(friends, P0);
    // Plug-in items carry their text in gbkText instead of text, and their picture points at the
    // plugin's own icon instead of a bitmap id.
    EXPECT_EQ(session->gbkText, "回声");
    EXPECT_EQ(session->picture.kind, MenuPicture::Plugin);
    EXPECT_EQ(session->picture.plugin, &findPlugin("echo_session")->icon);
    EXPECT_EQ(findMenuEntry(friends, P1)->gbkText, "Recorder");
    // The tool is skipped, so P1 maps to the third registered plugin; ids just past the last
    // plug-in item or just before ID_PLUGIN_FIRST map to null.
    EXPECT_EQ(SessionPluginOf(P1), findPlugin("arg_recorder"));
    EXPECT_EQ(SessionPluginOf(P1 + 1), nullptr);
    EXPECT_EQ(SessionPluginOf(P0 - 1), nullptr);

    // The plug-ins are still registered here, but folders 3 and 2 show none and have their own
    // pictures for the add and group commands.
    const MenuEntries strangers = ItemMenu({3, false, false});
    EXPECT_EQ(bitmapOf(strangers, ADD), 199);
    EXPECT_EQ(findMenuEntry(strangers, ADD)->text, "加为好友");
    const MenuEntries groups = ItemMenu({2, false, false});
    EXPECT_EQ(bitmapOf(groups, ID_GROUP_MESSAGE), 166);
    EXPECT_EQ(bitmapOf(groups, ID_GROUP_INFO), 170);
    EXPECT_EQ(bitmapOf(groups, ID_GROUP_QUIT), 180);
    EXPECT_EQ(findMenuEntry(groups, ID_GROUP_QUIT)->text, "退出该群");
}

// Going by the case labels, the facts are the folder shown, what is under the pointer (0 empty
// space, 1 a folder header, 2 an item, 3 a scroll button), the folder or item index, online-only,
// large icons and a predicate saying which commands have a handler.
TEST(ListMenuTest, WhatIsUnderThePointerAndTheListsStateDecide) {
    constexpr int S = ID_OUTBAR_SMALLICON, L = ID_OUTBAR_LARGEICON, T = ID_OUTBAR_TEXTCOLOR,
                  B = ID_OUTBAR_BKCOLOR, O = ID_OUTBAR_ONLINEONLY, D = ID_OUTBAR_DELETE,
                  R = ID_OUTBAR_RENAME, GS = ID_GROUP_SEARCH, GC = ID_GROUP_CREATE;
    struct Case {
        const char *what;
        ListMenuFacts facts;
        std::vector<int> commands;
        std::vector<int> greyed;
        int onlineText;
        int deleteText;  // 0: no delete item
    };
    // A command for which the predicate returns false is greyed, as the last case shows for the
    // delete item.
    auto all = [](int) { return true; };
    auto allButDelete = [](int command) { return command != D; };
    const Case cases[] = {
        {"empty space, large icons", {0, 0, -1, false, true, all}, {S, L, T, B, 0, O}, {L}, 145, 0},
        {"an item, small icons, online only",
         {0, 2, 1, true, false, all},
         {S, L, T, B, 0, O, 0, D, R},
         {S},
         146,
         118},
        {"the groups folder's header",
         {0, 1, 2, false, true, all},
         {S, L, T, B, 0, O, 0, D, R},
         {L, D},
         145,
         120},
        {"another folder's header", {0, 1, 3, false, true, all}, {S, L, T, B, 0, O}, {L}, 145, 0},
        {"a scroll button", {0, 3, 0, false, true, all}, {S, L, T, B, 0, O}, {L}, 145, 0},
        {"in the groups folder, on a group",
         {2, 2, 0, false, true, all},
         {GS, GC, 0, S, L, T, B, 0, O, 0, D, R},
         {L},
         145,
         118},
        {"a command without a handler",
         {0, 2, 0, false, true, allButDelete},
         {S, L, T, B, 0, O, 0, D, R},
         {L, D},
         145,
         118},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const MenuEntries menu = ListMenu(c.facts);
        EXPECT_THAT(commands(menu), ElementsAreArray(c.commands));
        EXPECT_THAT(greyed(menu), ElementsAreArray(c.greyed));
        // The online-only item's text id follows the list's state: 146 when online-only is on, 145
        // when it is off.
        EXPECT_EQ(findMenuEntry(menu, O)->textId, c.onlineText);
        EXPECT_EQ(bitmapOf(menu, O), 169);
        if (c.deleteText) {
            EXPECT_EQ(findMenuEntry(menu, D)->textId, c.deleteText);
            // The delete picture follows the delete text: text 118, used for an item, pairs with
            // 176, and 120, used for the groups folder header, pairs with 181; rename's text is
            // always delete's plus one.
            EXPECT_EQ(bitmapOf(menu, D), c.deleteText == 118 ? 176 : 181);
            EXPECT_EQ(findMenuEntry(menu, R)->textId, c.deleteText + 1);
            EXPECT_EQ(bitmapOf(menu, R), 167);
        }
    }
    // A list showing folder 2 opens with group search and group create, so their ids and pictures
    // are checked once here.
    const MenuEntries groups = ListMenu({2, 0, -1, false, true, all});
    EXPECT_EQ(findMenuEntry(groups, GS)->textId, 552);
    EXPECT_EQ(bitmapOf(groups, GS), 199);
    EXPECT_EQ(findMenuEntry(groups, GC)->textId, 553);
    EXPECT_EQ(bitmapOf(groups, GC), 245);
    const std::pair<int, int> pictures[] = {{S, 175}, {L, 174}, {T, 178}, {B, 177}};
    for (auto [command, bitmap] : pictures) EXPECT_EQ(bitmapOf(groups, command), bitmap);
    EXPECT_EQ(findMenuEntry(groups, S)->text, "小图标");
}

// The broadcast entry is added after the web code entry, a separator and the archive submenu, and
// only when the number is SYSTEM_UIN; the rest of the order is the same for both numbers.
TEST(MainMenuTest, TheBroadcastOnlyForTheServersNumber) {
    for (uint32_t uin : {SYSTEM_UIN, 10001u}) {
        SCOPED_TRACE(uin);
        const MenuEntries menu = MainMenu(uin);
        std::vector<int> expected = {ID_MAIN_WEBCODE, 0, 0};
        if (uin == SYSTEM_UIN) expected.push_back(ID_MAIN_BROADCAST);
        for (int id : {0, ID_MAIN_CHANGEUSER, ID_MAIN_REGWIZARD, 0, ID_MAIN_MYDETAIL,
                       ID_MAIN_OPTIONS, 0, ID_HELP, 0, ID_APP_EXIT})
            expected.push_back(id);
        EXPECT_THAT(commands(menu), ElementsAreArray(expected));
        // Nothing is greyed, the friend manager, which does nothing, included.
        EXPECT_THAT(greyed(menu), ::testing::IsEmpty());
        // Index 2 holds the archive submenu, which has command 0 and so shows as the second 0 in
        // the flat list.
        const MenuEntry &archive = menu[2];
        EXPECT_EQ(archive.text, "档案管理");
        EXPECT_EQ(archive.picture, MenuPicture::bitmap(212));
        EXPECT_THAT(commands(archive.submenu),
                    ElementsAreArray({ID_MAIN_MSGMGR, ID_MAIN_FRIENDMGR}));
        EXPECT_EQ(findMenuEntry(menu, ID_MAIN_FRIENDMGR)->text, "好友管理器");
    }
    const MenuEntries menu = MainMenu(SYSTEM_UIN);
    EXPECT_EQ(findMenuEntry(menu, ID_MAIN_BROADCAST)->text, "系统广播");
    // These two entries use icons and are compared as whole MenuPicture values; the entries
    // checked below use bitmaps.
    EXPECT_EQ(findMenuEntry(menu, ID_MAIN_BROADCAST)->picture, MenuPicture::icon(153));
    EXPECT_EQ(findMenuEntry(menu, ID_MAIN_WEBCODE)->picture, MenuPicture::icon(256));
    const std::pair<int, int> pictures[] = {
        {ID_MAIN_MSGMGR, 182},    {ID_MAIN_FRIENDMGR, 213}, {ID_MAIN_CHANGEUSER, 173},
        {ID_MAIN_REGWIZARD, 172}, {ID_MAIN_MYDETAIL, 170},  {ID_MAIN_OPTIONS, 168},
        {ID_HELP, 193},           {ID_APP_EXIT, 180}};
    for (auto [command, bitmap] : pictures) EXPECT_EQ(bitmapOf(menu, command), bitmap) << command;
    EXPECT_EQ(findMenuEntry(menu, ID_APP_EXIT)->text, "退出");
}

// "你好" and friends in code page 936: two bytes a character.
std::string gbkChars(size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) text += "\xc4\xe3";  // 你
    return text;
}

// Lines of at most 20 bytes show whole. Longer ones are cut to the longest prefix of at most 20
// bytes that ends between characters, then "..." is added. For example, "a" plus ten characters is
// 21 bytes; 20 bytes would end inside the tenth character, so the cut falls at 19.
TEST(StatusMenuTest, RepliesAreCutBetweenCharacters) {
    struct Case {
        const char *what;
        std::string line;
        std::string shown;
    };
    const Case cases[] = {
        {"19 bytes", "a" + gbkChars(9), "a" + gbkChars(9)},
        {"20 bytes", gbkChars(10), gbkChars(10)},
        // The 20th byte would be half a character.
        {"21 bytes", "a" + gbkChars(10), "a" + gbkChars(9) + "..."},
        {"30 bytes", gbkChars(15), gbkChars(10) + "..."},
        {"30 bytes, odd start", "a" + gbkChars(14) + "b", "a" + gbkChars(9) + "..."},
    };
    // All the lines go into one menu, and entry n is looked up as ID_AUTOREPLY_FIRST + n, so the
    // case order must match the reply order.
    StatusMenuFacts facts;
    for (const Case &c : cases) facts.replies.push_back(c.line);
    const MenuEntries menu = StatusMenu(facts);
    for (size_t n = 0; n < std::size(cases); ++n) {
        SCOPED_TRACE(cases[n].what);
        const MenuEntry *line = findMenuEntry(menu, ID_AUTOREPLY_FIRST + static_cast<int>(n));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->gbkText, cases[n].shown);
    }
}

TEST(StatusMenuTest, TheReplyInUseIsMarked) {
    StatusMenuFacts facts;
    facts.replies = {"one", "two"};
    facts.autoReply = "two";
    const int one = ID_AUTOREPLY_FIRST, two = ID_AUTOREPLY_FIRST + 1;
    struct Case {
        bool on;
        int onePicture, twoPicture, noReplyPicture;
    };
    for (const Case &c : {Case{false, 164, 164, 165}, Case{true, 164, 165, 164}}) {
        SCOPED_TRACE(c.on);
        facts.autoReplyOn = c.on;
        const MenuEntries menu = StatusMenu(facts);
        // Top level: online, a separator, the away submenu (command 0 at index 2), a separator,
        // invisible, a separator, offline.
        EXPECT_THAT(commands(menu), ElementsAreArray({ID_STATUS_ONLINE, 0, 0, 0,
                                                      ID_STATUS_INVISIBLE, 0, ID_STATUS_OFFLINE}));
        const MenuEntry &away = menu[2];
        EXPECT_EQ(away.text, "离开");
        EXPECT_EQ(away.picture, MenuPicture::bitmap(165));
        // Each reply line in the away submenu is followed by a separator, then come the no-reply
        // and custom items.
        EXPECT_THAT(commands(away.submenu),
                    ElementsAreArray({one, 0, two, 0, ID_STATUS_AWAY, 0, ID_STATUS_AWAY_CUSTOM}));
        EXPECT_EQ(bitmapOf(menu, one), c.onePicture);
        EXPECT_EQ(bitmapOf(menu, two), c.twoPicture);
        EXPECT_EQ(bitmapOf(menu, ID_STATUS_AWAY), c.noReplyPicture);
        EXPECT_EQ(bitmapOf(menu, ID_STATUS_AWAY_CUSTOM), 168);
        EXPECT_THAT(greyed(menu), ::testing::IsEmpty());
    }
    const MenuEntries menu = StatusMenu(facts);
    const std::pair<int, int> pictures[] = {
        {ID_STATUS_ONLINE, 163}, {ID_STATUS_INVISIBLE, 161}, {ID_STATUS_OFFLINE, 164}};
    for (auto [command, bitmap] : pictures) EXPECT_EQ(bitmapOf(menu, command), bitmap);
    EXPECT_EQ(findMenuEntry(menu, ID_STATUS_AWAY)->text, "无回复消息");
    EXPECT_EQ(findMenuEntry(menu, ID_STATUS_AWAY_CUSTOM)->text, "自定义...");
}

TEST(StatusMenuTest, OnlyTheFirstTenLinesCanBeChosen) {
    std::vector<std::string> replies;
    for (int n = 0; n < 12; ++n) replies.push_back("line " + std::to_string(n));
    StatusMenuFacts facts;
    facts.replies = replies;
    const MenuEntries menu = StatusMenu(facts);
    // All twelve show.
    EXPECT_NE(findMenuEntry(menu, ID_AUTOREPLY_FIRST + 11), nullptr);

    struct Case {
        int command;
        bool chosen;
        const char *reply;
    };
    const Case cases[] = {{ID_AUTOREPLY_FIRST, true, "line 0"},
                          {ID_AUTOREPLY_LAST, true, "line 9"},
                          {ID_AUTOREPLY_LAST + 1, false, "before"},
                          {ID_AUTOREPLY_FIRST - 1, false, "before"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        ZynOption options;
        options.autoReply = "before";
        // A successful choice copies the line into autoReply and sets OPT_AUTO_REPLY; a refused
        // one leaves both as they were.
        EXPECT_EQ(ChooseAutoReply(options, replies, c.command), c.chosen);
        EXPECT_EQ(options.autoReply, c.reply);
        EXPECT_EQ((options.flags & OPT_AUTO_REPLY) != 0, c.chosen);
    }
    // A line that went from the file meanwhile.
    ZynOption options;
    // The command is in range but points past the end of the one-line list, so nothing is chosen
    // and the flag stays clear.
    EXPECT_FALSE(ChooseAutoReply(options, {"only"}, ID_AUTOREPLY_FIRST + 1));
    EXPECT_EQ(options.flags & OPT_AUTO_REPLY, 0u);
}

}  // namespace

namespace {

// Which schemes may open is the link opener's; this only decides what a contact's text
// becomes.
TEST(ContactLinkTest, AHomePageWithoutSchemeIsAWebAddress) {
    const std::pair<const char *, const char *> cases[] = {
        {"www.example.com", "http://www.example.com"},
        {"  https://example.org/me \r\n", "https://example.org/me"},
        {"ftp://files.example.org", "ftp://files.example.org"},
        {"example.org/a:b", "http://example.org/a:b"},
        // Named schemes stay as they are, for the opener to refuse.
        {"file:///etc/passwd", "file:///etc/passwd"},
        {"javascript:alert(1)", "javascript:alert(1)"},
        {"C:\\program.exe", "C:\\program.exe"},
        {"   ", ""},
    };
    for (auto [text, link] : cases) EXPECT_EQ(HomePageLink(text), link) << text;
    // Trimmed and prefixed with mailto:, and empty input gives an empty string rather than a bare
    // prefix.
    EXPECT_EQ(MailLink(" me@example.org "), "mailto:me@example.org");
    EXPECT_EQ(MailLink(""), "");
}

}  // namespace
