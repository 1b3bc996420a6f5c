// Two people, each with the real program on a desktop of their own, against the test
// server on the port the registration wizard uses. The test works the programs only
// through what their windows offer: controls found on the accessibility bus by their
// ids, owner-drawn ones clicked on screen, statuses read from the colours of the test
// faces. Every step waits for what the user would see, with a generous deadline.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <list>
#include <memory>
#include <string>
#include <thread>

#include "core/records.h"
#include "core/user_files.h"
#include "platform/gui/wizard_sheet.h"
#include "res/strings.h"
#include "tests/e2e/accessible_tree.h"
#include "tests/e2e/program_desktop.h"
#include "tests/support/server_process.h"
#include "ui/chat/send_msg_layout.h"
#include "ui/chat/view_msg_dlg.h"
#include "ui/contacts/detail_pages.h"
#include "ui/contacts/search_add_dlg.h"
#include "ui/contacts/search_pages.h"
#include "ui/contacts/search_result_dlg.h"
#include "ui/contacts/sys_msg_dlg.h"
#include "ui/history/msg_mgr_ids.h"
#include "ui/main/zyn_dlg.h"
#include "ui/options/option_reply_dlg.h"
#include "ui/register/reg_mode_dlg.h"
#include "ui/register/reg_profile_pages.h"
#include "ui/widgets/out_bar_model.h"
#include "ui/widgets/profile_fields_model.h"

// X11 last: its macros (None, Status) would break the headers above.
#include <X11/keysym.h>

namespace {

using namespace std::chrono_literals;

// Long enough for a slow two-core machine under the sanitizers.
constexpr auto kDeadline = 60s;
// The caption of the options sheet.
constexpr int kOptionsCaption = 158;
// The port the registration wizard always sends to.
constexpr uint16_t kWizardPort = 8000;

bool portFree(uint16_t port) {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool free = bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    close(fd);
    return free;
}

bool waitUntil(const std::function<bool()> &condition,
               std::chrono::milliseconds timeout = kDeadline) {
    auto end = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) return condition();
        pumpAccessibility();
        std::this_thread::sleep_for(100ms);
    }
    return true;
}

// One person: a desktop with the program, seen through the accessibility bus.
struct Person {
    Person(const char *name, const char *nick, const std::string &idleLibrary = {})
        : nick(nick), desktop(name, idleLibrary) {}

    std::string nick;
    ProgramDesktop desktop;
    Accessible app;
    uint32_t uin = 0;

    // The shown top-level window with this title.
    Accessible window(const std::string &title) {
        if (!app) app = applicationOf(desktop.pid());
        for (const Accessible &top : app.children()) {
            if (top.name() == title && top.showing()) return top;
        }
        return {};
    }
    Accessible waitForWindow(const std::string &title) {
        return waitForWindowFor(title, kDeadline);
    }
    Accessible waitForWindowFor(const std::string &title, std::chrono::milliseconds timeout) {
        Accessible found;
        waitUntil([&] { return bool(found = window(title)); }, timeout);
        return found;
    }
    // The shown control with the id inside root.
    static Accessible control(const Accessible &root, int id) {
        const std::string wanted = std::to_string(id);
        auto found = findAll(root, [&](const Accessible &a) { return a.id() == wanted; });
        return found.empty() ? Accessible() : found.front();
    }
    static Accessible waitForControl(const Accessible &root, int id) {
        Accessible found;
        waitUntil([&] { return bool(found = control(root, id)); });
        return found;
    }
    Accessible mainWindow() { return window(std::to_string(uin)); }

    // A click in the middle of what the user sees of it: for owner-drawn controls,
    // which offer no actions.
    void clickOn(const Accessible &target) {
        const Accessible::Box box = target.extents();
        desktop.click(box.x + box.width / 2, box.y + box.height / 2);
    }
    // A main-window button (all of them are drawn by the program).
    void clickMainButton(int id) { clickOn(control(mainWindow(), id)); }

    // The item with the text in the menus that are up, waited for.
    Accessible menuItem(const std::string &text) {
        std::vector<Accessible> items;
        waitUntil([&] {
            items = findAll(app, [&](const Accessible &a) {
                // An item that opens a submenu has the role of a menu.
                const std::string role = a.roleName();
                return (role == "menu item" || role == "menu") && a.name() == text;
            });
            return !items.empty();
        });
        return items.empty() ? Accessible() : items.front();
    }
    // Chooses from the menu that is up: an item, or an item of the submenus named
    // first. True once the menu has gone.
    bool chooseMenuPath(std::initializer_list<std::string> path) {
        Accessible item;
        for (const std::string &text : path) {
            item = menuItem(text);
            if (!item) return false;
            // Items of a submenu offer no action that GTK carries out: they are clicked.
            if (!item.act()) clickOn(item);
        }
        return waitUntil([&] { return !item.showing(); });
    }
    // Where the contact list shows the face of the first contact of its open folder.
    std::pair<int, int> firstContactFacePoint() {
        const Accessible list = control(mainWindow(), IDC_CONTACT_LIST);
        const Accessible::Box box = list.extents();
        OutBarGeometry geometry;
        geometry.width = box.width;
        geometry.height = box.height;
        geometry.folderCount = 5;
        geometry.itemCount = 1;
        const PixelRect icon = geometry.iconRect(0);
        return {box.x + (icon.left + icon.right) / 2, box.y + (icon.top + icon.bottom) / 2};
    }
    FaceColour firstContactFace() {
        auto [x, y] = firstContactFacePoint();
        return desktop.pixel(x, y);
    }
    // Waits for the first contact's face in the colour of a status, then shows it.
    bool seesFirstContactAs(FaceColour status, const std::string &step);

    // Brings the tab of a property sheet forward, as the user clicks it.
    bool openTab(const Accessible &sheet, const std::string &name) {
        auto tabs = findAll(sheet, [&](const Accessible &t) {
            return t.roleName() == "page tab" && t.name() == name;
        });
        if (tabs.size() != 1) return false;
        clickOn(tabs.front());
        return true;
    }

    // Chooses from the menu of a main-window button.
    bool chooseFromMenu(int button, std::initializer_list<std::string> path) {
        clickMainButton(button);
        return chooseMenuPath(path);
    }

    // The next waiting message through the hot key, in the viewer. The key does
    // nothing before the message is in: the caller presses it again, as people do.
    Accessible openNextMessage() {
        desktop.chord({XK_Control_L, XK_Alt_L, XK_z});
        return waitForWindowFor("查看消息", 5s);
    }
};

// The text object at or below node: rich text is a text view inside a scrolled window.
Accessible textBelow(const Accessible &node) {
    if (node.characterCount() >= 0) return node;
    auto found = findAll(node, [](const Accessible &a) { return a.characterCount() >= 0; });
    return found.empty() ? Accessible() : found.front();
}

size_t occurrences(const std::string &text, const std::string &part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// A message with a face in it: the words, then the face's code.
struct FaceMessage {
    std::string words;
    std::string code;
    std::string text() const { return words + code; }
};

// The rich text with the id in the window shows the words once and the face as a
// picture: one character more than its text, and no code.
void expectShownOnce(const Accessible &window, int textId, const FaceMessage &message) {
    Accessible body;
    ASSERT_TRUE(waitUntil([&] {
        body = textBelow(Person::control(window, textId));
        return body && occurrences(body.text(), message.words) == 1;
    })) << "shown instead: "
        << body.text();
    const std::string shown = body.text();
    EXPECT_EQ(shown.find(message.code), std::string::npos) << shown;
    // Characters, not bytes: every message here is ASCII apart from the picture.
    EXPECT_EQ(body.characterCount(), static_cast<int>(shown.size()) + 1) << shown;
}

// The messages of the other party kept in the account's msg.db, by text.
size_t storedCopies(const std::string &accountFolder, uint32_t other, const std::string &text) {
    setDataDir(accountFolder);
    std::list<std::unique_ptr<ZynMsg>> messages;
    const QID qid(other);
    if (!loadMsgs(&qid, messages, 0)) return 0;
    size_t count = 0;
    for (const auto &message : messages) count += message->text == text;
    return count;
}

bool sameColour(FaceColour seen, FaceColour wanted) {
    auto near = [](int a, int b) { return a - b <= 8 && b - a <= 8; };
    return near(seen.red, wanted.red) && near(seen.green, wanted.green) &&
           near(seen.blue, wanted.blue);
}

bool Person::seesFirstContactAs(FaceColour status, const std::string &step) {
    if (!waitUntil([&] { return sameColour(firstContactFace(), status); })) return false;
    desktop.screenshot(step);
    return true;
}

// The only push button of a message box, pressed.
bool pressOnlyButton(const Accessible &box) {
    auto buttons = findAll(box, [](const Accessible &a) { return a.roleName() == "push button"; });
    return buttons.size() == 1 && buttons.front().act();
}

class Journey : public ::testing::Test {
protected:
    void SetUp() override {
        if (!accessibilityBusAvailable())
            GTEST_SKIP() << "no accessibility bus: run it as its ctest entry does, on a "
                            "private D-Bus session";
        if (!portFree(kWizardPort))
            GTEST_SKIP() << "UDP port " << kWizardPort
                         << " is taken; the test needs a network namespace of its own (root)";
        server = std::make_unique<ServerProcess>(
            TALVO_SERVER_PATH, std::vector<std::string>{"--port", std::to_string(kWizardPort)});
        ASSERT_TRUE(server->waitUntilListening()) << server->output();
        a = std::make_unique<Person>("a", "甲");
        b = std::make_unique<Person>("b", "乙",
                                     std::string(TALVO_FIXTURE_DIR) + "/idle/libTalvoHook.so");
        for (Person *person : {a.get(), b.get()})
            ASSERT_TRUE(person->desktop.ready()) << person->desktop.why();
    }

    // What each person saw when a step failed.
    void TearDown() override {
        if (!HasFailure()) return;
        for (Person *person : {a.get(), b.get()}) {
            if (person && person->desktop.ready()) person->desktop.screenshot("failed");
        }
    }

    // The registration wizard from its first page to the signed-in main window, whose
    // title is the new number.
    void registerThroughWizard(Person &person) {
        person.desktop.startProgram();
        Accessible wizard = person.waitForWindow("Talvo注册向导");
        ASSERT_TRUE(wizard) << person.desktop.errors();
        ASSERT_TRUE(Person::waitForControl(wizard, IDC_REG_NEW_NUMBER).checked());
        ASSERT_TRUE(Person::control(wizard, ID_WIZNEXT).act());

        Accessible basic = person.waitForWindow("基本资料");
        ASSERT_TRUE(basic);
        ASSERT_TRUE(Person::waitForControl(basic, IDC_PROFILE_NICK).setText(person.nick));
        ASSERT_TRUE(Person::control(basic, IDC_REG_PASSWORD).setText(password));
        ASSERT_TRUE(Person::control(basic, IDC_REG_CONFIRM).setText(password));
        ASSERT_TRUE(Person::control(basic, ID_WIZNEXT).act());
        for (const char *title : {"联系资料", "详细资料", "网络设置"}) {
            Accessible page = person.waitForWindow(title);
            ASSERT_TRUE(page) << "wizard page " << title;
            ASSERT_TRUE(Person::waitForControl(page, ID_WIZNEXT).act());
        }
        Accessible finish = person.waitForWindow("完成");
        ASSERT_TRUE(finish);
        Accessible done;
        ASSERT_TRUE(waitUntil([&] {
            done = Person::control(finish, ID_WIZFINISH);
            return done && done.enabled();
        })) << "the server did not give a number";
        person.desktop.screenshot("01-registered");
        ASSERT_TRUE(done.act());

        ASSERT_TRUE(waitUntil([&] { return !person.desktop.accountFolder().empty(); }));
        std::string folder = person.desktop.accountFolder();
        folder.pop_back();
        person.uin = static_cast<uint32_t>(std::stoul(folder.substr(folder.rfind('/') + 1)));
        ASSERT_TRUE(person.waitForWindow(std::to_string(person.uin)))
            << "no main window titled with the number";
    }

    const std::string password = "secret7";
    std::unique_ptr<ServerProcess> server;
    std::unique_ptr<Person> a, b;
};

TEST_F(Journey, TwoPeopleBefriendChatAndComeAndGoThroughTheirWindows) {
    ASSERT_NO_FATAL_FAILURE(registerThroughWizard(*a));
    ASSERT_NO_FATAL_FAILURE(registerThroughWizard(*b));
    a->desktop.screenshot("02-main-window");
    b->desktop.screenshot("02-main-window");

    // B wants to be asked before anyone lists him: his own details, from the main menu.
    ASSERT_TRUE(b->chooseFromMenu(IDC_MAIN_MENU, {"个人设定"})) << "no main menu on B";
    Accessible details = b->waitForWindow(talvoString(138));
    ASSERT_TRUE(details) << "no own details sheet";
    ASSERT_TRUE(b->openTab(details, "网络安全"));
    ASSERT_TRUE(Person::waitForControl(details, IDC_AUTH_VERIFY).act());
    ASSERT_TRUE(waitUntil([&] { return Person::control(details, IDC_AUTH_VERIFY).checked(); }));
    b->desktop.screenshot("03-asks-for-authorisation");
    ASSERT_TRUE(Person::control(details, IDC_DETAIL_MODIFY).act());
    Accessible changed = b->waitForWindow(talvoString(211));
    ASSERT_TRUE(changed) << "the server did not take the change";
    ASSERT_TRUE(pressOnlyButton(changed));

    // A finds B by his number and asks to add him, with a note.
    a->clickMainButton(IDC_SEARCH);
    Accessible search = a->waitForWindow("查找/添加用户");
    ASSERT_TRUE(search) << "the search button opens no search wizard";
    ASSERT_TRUE(Person::waitForControl(search, IDC_SEARCH_UIN).act());
    ASSERT_TRUE(Person::control(search, ID_WIZNEXT).act());
    // The wizard is one window whose title follows its pages: each page is known by
    // what shows on it.
    Accessible number = Person::waitForControl(search, IDC_SEARCH_UIN_TEXT);
    ASSERT_TRUE(number) << "no page for the number";
    ASSERT_TRUE(number.setText(std::to_string(b->uin)));
    ASSERT_TRUE(Person::control(search, ID_WIZNEXT).act());
    // The buttons come back when the answer is in.
    ASSERT_TRUE(waitUntil([&] {
        Accessible details = Person::control(search, IDC_RESULT_DETAILS);
        return details && details.enabled();
    })) << "no search result";
    // The list draws its rows itself: a click on the first row, below the header.
    const Accessible::Box rows = Person::control(search, IDC_RESULT_LIST).extents();
    a->desktop.click(rows.x + 40, rows.y + 36);
    a->desktop.screenshot("04-search-result");
    ASSERT_TRUE(Person::control(search, ID_WIZNEXT).act());
    Accessible note = Person::waitForControl(search, IDC_ADD_NOTE);
    ASSERT_TRUE(note) << "B does not ask for authorisation, or the result was not chosen";
    ASSERT_TRUE(textBelow(note).setText("我是" + a->nick));
    ASSERT_TRUE(Person::control(search, IDC_ADD_SEND).act());
    Accessible finish;
    ASSERT_TRUE(waitUntil([&] {
        finish = Person::control(search, ID_WIZFINISH);
        return finish && finish.enabled();
    })) << "the request was not sent";
    a->desktop.screenshot("04-request-sent");
    ASSERT_TRUE(finish.act());

    // B opens the request from the system button and accepts it; B joins A's list.
    Accessible request;
    ASSERT_TRUE(waitUntil([&] {
        b->clickMainButton(IDC_SYSMSG);
        return bool(request = b->waitForWindowFor("系统消息", 5s));
    })) << "no request behind the system button";
    ASSERT_TRUE(Person::waitForControl(request, CSysMsgDlg::IDC_ACCEPT).act());
    b->desktop.screenshot("05-request-accepted");
    ASSERT_TRUE(a->seesFirstContactAs(kOnlineFace, "05-b-on-the-list"))
        << "B does not show online on A's list";

    // A message each way, each with a face: A opens B from the list, B reads it through
    // the hot key and answers from the viewer, A reads the answer the same way.
    const FaceMessage toB{"hello B ", "/:)"};
    const FaceMessage toA{"hello A ", "/:D"};
    {
        auto [x, y] = a->firstContactFacePoint();
        a->desktop.doubleClick(x, y);
    }
    Accessible sending = a->waitForWindow("发送讯息");
    ASSERT_TRUE(sending) << "a double click on B opens no send window";
    ASSERT_TRUE(
        textBelow(Person::waitForControl(sending, SendMsgLayout::IDC_INPUT)).setText(toB.text()));
    a->desktop.screenshot("06-a-writes");
    ASSERT_TRUE(Person::control(sending, SendMsgLayout::IDC_SEND).act());
    Accessible viewer;
    ASSERT_TRUE(waitUntil([&] { return bool(viewer = b->openNextMessage()); }))
        << "B's hot key shows no message";
    ASSERT_NO_FATAL_FAILURE(expectShownOnce(viewer, CViewMsgDlg::IDC_BODY, toB));
    b->desktop.screenshot("06-b-reads");
    ASSERT_TRUE(Person::control(viewer, wxID_OK).act());
    Accessible answering = b->waitForWindow("发送讯息");
    ASSERT_TRUE(answering) << "the viewer's reply opens no send window";
    ASSERT_TRUE(
        textBelow(Person::waitForControl(answering, SendMsgLayout::IDC_INPUT)).setText(toA.text()));
    ASSERT_TRUE(Person::control(answering, SendMsgLayout::IDC_SEND).act());
    ASSERT_TRUE(waitUntil([&] { return bool(viewer = a->openNextMessage()); }))
        << "A's hot key shows no message";
    ASSERT_NO_FATAL_FAILURE(expectShownOnce(viewer, CViewMsgDlg::IDC_BODY, toA));
    a->desktop.screenshot("07-a-reads");
    ASSERT_TRUE(Person::control(viewer, wxID_CANCEL).act());

    // A's message manager from the item menu on B.
    {
        auto [x, y] = a->firstContactFacePoint();
        a->desktop.click(x, y);
    }
    ASSERT_TRUE(a->chooseMenuPath({"聊天记录"})) << "no item menu on B";
    const std::string managerTitle = talvoString(IDS_MSGMGR_TITLE);
    const std::string managerName = managerTitle.substr(0, managerTitle.find('\n'));
    Accessible manager;
    ASSERT_TRUE(waitUntil([&] {
        for (const Accessible &top : a->app.children()) {
            if (top.showing() && top.name().rfind(managerName, 0) == 0) manager = top;
        }
        return bool(manager);
    })) << "no message manager";
    // It opens on B with his first message chosen and shown; the list draws its rows
    // itself, so the other is chosen with the arrow key after a click on the rows.
    const FaceMessage *first = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        const std::string shown = textBelow(Person::control(manager, IDC_MSG_BOX)).text();
        for (const FaceMessage *message : {&toB, &toA}) {
            if (shown.find(message->words) != std::string::npos) first = message;
        }
        return first != nullptr;
    })) << "the manager shows no message of B";
    ASSERT_NO_FATAL_FAILURE(expectShownOnce(manager, IDC_MSG_BOX, *first));
    a->desktop.screenshot("08-message-manager");
    const Accessible::Box messageRows = Person::control(manager, IDC_MSG_LIST).extents();
    a->desktop.click(messageRows.x + 40, messageRows.y + 36);
    a->desktop.tap(XK_Down);
    ASSERT_NO_FATAL_FAILURE(expectShownOnce(manager, IDC_MSG_BOX, first == &toB ? toA : toB));
    a->desktop.screenshot("08-message-manager-second");
    // It lies over A's list: A closes it from its file menu.
    ASSERT_TRUE(a->chooseMenuPath({"文件(F)", "退出(E)"}));
    ASSERT_TRUE(waitUntil([&] { return !manager.showing(); })) << "the manager stays open";

    // B goes away and comes back through his status menu; A watches him on his list.
    ASSERT_TRUE(b->chooseFromMenu(IDC_STATUS, {"离开", "无回复消息"})) << "no status menu on B";
    b->desktop.screenshot("09-b-goes-away");
    ASSERT_TRUE(a->seesFirstContactAs(kAwayFace, "09-b-away")) << "A does not see B away";
    ASSERT_TRUE(b->chooseFromMenu(IDC_STATUS, {"上线"}));
    b->desktop.screenshot("10-b-comes-back");
    ASSERT_TRUE(a->seesFirstContactAs(kOnlineFace, "10-b-online")) << "A does not see B back";

    // B lets the program set him away when idle; his idle library says he has not
    // touched keyboard or mouse for hours.
    ASSERT_TRUE(b->chooseFromMenu(IDC_MAIN_MENU, {"系统参数"}));
    Accessible options = b->waitForWindow(talvoString(kOptionsCaption));
    ASSERT_TRUE(options) << "no options sheet";
    ASSERT_TRUE(b->openTab(options, "回复设置"));
    ASSERT_TRUE(Person::waitForControl(options, IDC_OPT_AUTO_STATUS).act());
    Accessible minutes;
    ASSERT_TRUE(waitUntil([&] {
        minutes = Person::control(options, IDC_OPT_IDLE_MINUTES);
        return Person::control(options, IDC_OPT_AUTO_STATUS).checked() && minutes &&
               minutes.enabled();
    })) << "the idle minutes do not follow the automatic status box";
    ASSERT_TRUE(minutes.setText("1"));
    ASSERT_TRUE(waitUntil([&] { return minutes.text() == "1"; }));
    b->desktop.screenshot("11-automatic-status");
    ASSERT_TRUE(Person::control(options, wxID_OK).act());
    ASSERT_TRUE(a->seesFirstContactAs(kAwayFace, "11-b-idle")) << "A does not see idle B away";

    // B signs out.
    ASSERT_TRUE(b->chooseFromMenu(IDC_STATUS, {"离线"}));
    b->desktop.screenshot("12-b-signs-out");
    ASSERT_TRUE(a->seesFirstContactAs(kOfflineFace, "12-b-offline")) << "A does not see B offline";

    // Both leave through the main menu; each history holds each message once.
    for (Person *person : {a.get(), b.get()}) {
        person->clickMainButton(IDC_MAIN_MENU);
        ASSERT_TRUE(person->menuItem("退出")) << "no main menu";
        person->desktop.screenshot("13-exit");
        ASSERT_TRUE(person->chooseMenuPath({"退出"}));
        EXPECT_EQ(person->desktop.waitForExit(kDeadline), 0) << person->desktop.errors();
    }
    for (const FaceMessage *message : {&toB, &toA}) {
        EXPECT_EQ(storedCopies(a->desktop.accountFolder(), b->uin, message->text()), 1u);
        EXPECT_EQ(storedCopies(b->desktop.accountFolder(), a->uin, message->text()), 1u);
    }
}

}  // namespace
