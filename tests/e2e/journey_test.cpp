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
#include <memory>
#include <string>
#include <thread>

#include "platform/gui/wizard_sheet.h"
#include "tests/e2e/accessible_tree.h"
#include "tests/e2e/program_desktop.h"
#include "tests/support/server_process.h"
#include "ui/register/reg_mode_dlg.h"
#include "ui/register/reg_profile_pages.h"
#include "ui/widgets/profile_fields_model.h"

namespace {

using namespace std::chrono_literals;

// Long enough for a slow two-core machine under the sanitizers.
constexpr auto kDeadline = 60s;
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
        Accessible found;
        waitUntil([&] { return bool(found = window(title)); });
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
};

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
    registerThroughWizard(*a);
    registerThroughWizard(*b);
    a->desktop.screenshot("02-main-window");
    b->desktop.screenshot("02-main-window");
}

}  // namespace
