/*
 * Tests MainSession, which signs a user in from an account folder, runs the login over the UDP
 * session and keeps the status, against fakes for the view, the link's UI, the timers and data
 * protection. Each test gets a MainSessionTest fixture whose SetUp points the view and the config
 * at a fresh temporary folder and adds five folders to the contact list. seedAccount and the
 * storage calls write account files that signIn then reads back. The view fake records each call
 * as a string and answers the password and repair questions from fields set beforehand. Tests
 * assert on those calls, on the commands left in the UDP send queue, or on datagrams read off a
 * bound local socket.
 */
#include "ui/main/main_session_model.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <list>
#include <map>
#include <optional>

#include "core/history_reader.h"
#include "core/link.h"
#include "core/storage.h"
#include "core/udp_protocol.h"
#include "core/udp_session.h"
#include "tests/support/fake_data_protection.h"
#include "tests/support/fake_link_ui.h"
#include "tests/support/fake_resolver.h"
#include "tests/support/fake_timer.h"
#include "tests/support/fake_window.h"
#include "tests/support/loopback.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/main/seeded_account.h"
#include "tests/ui/main/session_view_fake.h"
#include "ui/widgets/zynet_model.h"

namespace {

namespace fs = std::filesystem;

// Members are built in declaration order, so ui exists before the link built on it, and link, list
// and view exist before session, which is built from them.
class MainSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // folderOf asks the view for account folders, so with this root every account the tests
        // seed lies inside the temporary folder.
        view.root = program.path();
        // Tests that swap the checking reader for a script put this path back at the end of their
        // case, so the next case checks with the real reader.
        setHistoryReaderPath(TALVO_HISTORY_READER_PATH);
        setConfigDir(program.path() + "/config/");
        // The config directory is made here, since tests load and save options as soon as they
        // seed an account.
        fs::create_directories(program.path() + "/config");
        // The order fixes the folder indexes: 0 is friends and 3 is strangers, as
        // AddContactPlacesAStoredOrNewContact relies on.
        for (const char *name : {"friends", "web", "groups", "strangers", "blacklist"})
            list.addFolder(name);
        // The list resolves its entries through the link, so an item points at a contact that
        // link.contacts owns.
        list.findLinkContact = [this](const QID &qid) { return link.findContact(qid); };
    }

    // Callers append file names straight onto it, as in folderOf(uin) + "user.db".
    std::string folderOf(uint32_t uin) { return view.userDir(QID(uin)); }
    // Every file of folder with its bytes, but the lock, which only says who holds it.
    static std::map<std::string, std::string> filesOf(const std::string &folder) {
        std::map<std::string, std::string> files;
        // directory_iterator throws on a folder that does not exist, so tests make the folder
        // before they read it.
        for (const auto &entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name != "talvo.lock") files[name] = readBytes(entry.path().string());
        }
        return files;
    }
    static std::string readBytes(const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        // A path that cannot be opened gives an empty string, since a failed stream yields no
        // characters.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Commands the session queued for the server.
    std::vector<uint16_t> sent() const {
        std::vector<uint16_t> cmds;
        // Only packets still in the queue are seen, and link.udpSession must exist; StatusCommands
        // clears the queue between cases so earlier packets do not count.
        for (const auto &packet : link.udpSession->sendQueue()) cmds.push_back(packet->cmd);
        return cmds;
    }
    bool sentCommand(uint16_t cmd) const {
        auto cmds = sent();
        return std::find(cmds.begin(), cmds.end(), cmd) != cmds.end();
    }

    ZynContact *contact(uint32_t uin, uint32_t status) {
        // The link owns the contact and the list gets only its raw pointer at folder 0, so the
        // returned pointer stays valid until link.contacts is emptied.
        auto made = std::make_unique<ZynContact>();
        made->qid = QID(uin);
        made->nick = std::to_string(uin);
        made->status = status;
        link.contacts.push_back(std::move(made));
        list.insertContact(0, link.contacts.back().get());
        return link.contacts.back().get();
    }

    // Signed in and online as status, without a server.
    void online(uint32_t status) {
        // The number is set before startUser and the status after it, with no logon, so the status
        // commands start from the given status.
        link.myInfo.qid = QID(7000);
        session.startUser();
        link.myInfo.status = status;
    }

    TempFolder program;
    FakeDataProtection protection;
    FakeLinkUi ui;
    ZynLink link{ui};
    ZynetModel list{fakeTimers()};
    FakeSessionView view;
    // Fake timers are never fired by time; tests fire them by hand and read their intervals, as
    // TimerTicks does.
    MainSession session{link, list, view, fakeTimers()};
};

TEST_F(MainSessionTest, DamagedAccountAsksForTheRepairBeforeAnyPasswordCompare) {
    // The user record is there, the options record is not.
    fs::create_directories(folderOf(7001));
    setDataDir(folderOf(7001));
    ZynUser user;
    user.qid = QID(7001);
    user.passwd = "right";
    ASSERT_TRUE(saveUser(user));

    // Without repair the sign-in ends at the box, before the password is ever asked, even though
    // "wrong" differs from the stored "right", and nothing is queued for the server.
    view.repair = false;
    EXPECT_EQ(session.signIn(QID(7001), "wrong"), SignInOutcome::Declined);
    EXPECT_TRUE(view.has("box534"));
    EXPECT_FALSE(view.has("askPassword"));
    EXPECT_TRUE(sent().empty());

    // With repair the typed password becomes the link's, since no stored one was compared.
    view.repair = true;
    EXPECT_EQ(session.signIn(QID(7001), "typed"), SignInOutcome::Repair);
    EXPECT_EQ(link.myInfo.passwd, "typed");
    EXPECT_EQ(link.myInfo.qid.uin, 7001u);
}

// A sign-in that ends without the user reads the account aside: nothing of it reaches
// the link or the list, its folder is left, and the status commands find no user to
// sign in.
TEST_F(MainSessionTest, ASignInThatEndsWithoutTheUserLoadsNothingOfIt) {
    // layout says whether the folder layout is saved; without it the sign-in shows box534 instead
    // of asking for the password.
    struct Case {
        const char *name;
        bool layout;
        SignInOutcome outcome;
    };
    const Case cases[] = {
        {"password box cancelled", true, SignInOutcome::Declined},
        {"layout missing, no repair", false, SignInOutcome::Declined},
    };
    uint32_t uin = 7200;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ++uin;
        // The OPT_LOGIN_INVISIBLE flag is seeded so that, had the options been loaded,
        // link.options.flags would differ from a default ZynOption.
        seedAccount(folderOf(uin), uin, OPT_LOGIN_INVISIBLE, "Secret");
        ZynContact stored;
        stored.qid = QID(uin + 50);
        // The contact numbered uin + 50 is saved into the account just seeded, so a load would
        // have put it in link.contacts.
        ASSERT_TRUE(saveContact(stored));
        if (c.layout) {
            ASSERT_TRUE(saveFolders(list));
        }
        // A user 7000 is started first; the checks below find myInfo empty afterwards, so the
        // previous user does not outlive the failed sign-in either.
        online(STATUS_OFFLINE);
        view.calls.clear();
        view.onAsk = [this] { EXPECT_TRUE(link.contacts.empty()) << "loaded before accepted"; };
        // view.passwords is empty here, so the first ask after "wrong" is cancelled.
        EXPECT_EQ(session.signIn(QID(uin), "wrong"), c.outcome);
        EXPECT_EQ(view.has("askPassword"), c.layout);
        EXPECT_EQ(view.has("box534"), !c.layout);
        EXPECT_TRUE(link.contacts.empty());
        EXPECT_TRUE(link.myInfo.qid.isEmpty());
        EXPECT_TRUE(link.myInfo.passwd.empty());
        EXPECT_EQ(link.options.flags, ZynOption().flags);
        EXPECT_FALSE(session.userLoaded());
        EXPECT_TRUE(dataDir().empty());
        for (int folder = 0; folder < list.getFolderCount(); ++folder) {
            EXPECT_EQ(list.getItemCount(folder), 0);
        }
        // Every status command is tried through a member pointer; none finds a user, so none shows
        // loggingIn or queues a command.
        for (auto command : {&MainSession::setOnline, &MainSession::setAway,
                             &MainSession::setInvisible, &MainSession::setOffline}) {
            (session.*command)();
        }
        EXPECT_FALSE(view.has("loggingIn"));
        EXPECT_TRUE(sent().empty());
    }
}

// The login dialog's changed boxes go into the account's options once its password
// matched, and the sign-in follows them: not before, while the password box is up.
TEST_F(MainSessionTest, TheDialogsBoxesAreStoredOnceThePasswordMatched) {
    seedAccount(folderOf(7301), 7301, OPT_SAVE_PASSWORD, "Secret");
    ASSERT_TRUE(saveFolders(list));
    // The data directory is emptied so the sign-in must find the account's files by itself.
    setDataDir(std::string());
    view.passwords = {"Secret"};
    view.onAsk = [] {
        ZynOption stored;
        ASSERT_TRUE(loadOptions(stored));
        EXPECT_EQ(stored.flags, uint32_t(OPT_SAVE_PASSWORD)) << "stored before the password";
    };
    // LoginBoxes{true, false} sets the invisible flag and clears the saved-password one: stored
    // flags go from OPT_SAVE_PASSWORD to OPT_LOGIN_INVISIBLE, and the wanted status becomes
    // STATUS_INVISIBLE.
    ASSERT_EQ(session.signIn(QID(7301), "wrong", LoginBoxes{true, false}), SignInOutcome::SignedIn);
    EXPECT_EQ(session.wantedStatus(), uint32_t(STATUS_INVISIBLE));
    ZynOption stored;
    ASSERT_TRUE(loadOptions(stored));
    EXPECT_EQ(stored.flags, uint32_t(OPT_LOGIN_INVISIBLE));
    EXPECT_EQ(link.options.flags, uint32_t(OPT_LOGIN_INVISIBLE));
    // Unloading here keeps the signed-in user from reaching later tests.
    session.unloadUser();
}

// The previous user's session ends at the change of user: a message the server still
// sends to it while the next user's password is asked for (the logout lost, or the
// login's mailbox on its way) reaches nobody and is not acknowledged, so the server
// keeps it for the user it was for.
TEST_F(MainSessionTest, TheNextUserTakesNothingOfThePreviousUsersSession) {
    // Stands in for the server: a non-blocking UDP socket on loopback, bound to port 0 so the
    // system picks a free port, which getsockname then reads back.
    int server = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    sockaddr_in address = loopbackAddress(0);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(::getsockname(server, reinterpret_cast<sockaddr *>(&address), &length), 0);
    auto commandsSent = [server] {
        std::vector<uint16_t> cmds;
        uint8_t buffer[4096];
        // recv returns -1 once no datagram is waiting, since the socket is non-blocking, so the
        // loop drains what is there and stops; each datagram is parsed only for its command.
        for (ssize_t n; (n = ::recv(server, buffer, sizeof buffer, 0)) > 0;)
            cmds.push_back(UdpInPacket(buffer, static_cast<size_t>(n)).cmd);
        return cmds;
    };
    struct Case {
        const char *name;
        bool loginAnswered;
    };
    uint32_t uin = 7400;
    for (const Case &c : {Case{"signed in", true}, Case{"login under way", false}}) {
        SCOPED_TRACE(c.name);
        // Both accounts point their options at the socket's port, so each login and logout reaches
        // it.
        for (uint32_t account : {uin + 1, uin + 2}) {
            seedAccount(folderOf(account), account, 0, "pw" + std::to_string(account));
            ZynOption options;
            ASSERT_TRUE(loadOptions(options));
            // ntohs turns the port from network byte order, as getsockname gave it, into the host
            // order the options keep.
            options.port = ntohs(address.sin_port);
            ASSERT_TRUE(saveOptions(options));
            ASSERT_TRUE(saveFolders(list));
        }
        const uint32_t previous = uin + 1, next = uin + 2;
        // Stepping by two gives each case two unused account numbers.
        uin += 2;
        ASSERT_EQ(session.signIn(QID(previous), "pw" + std::to_string(previous)),
                  SignInOutcome::SignedIn);
        session.onConnect(true);
        if (c.loginAnswered) session.onLoginReply(0, 0x7F000001);
        // Drains the login traffic so the later count sees only what happens during the change of
        // user.
        commandsSent();
        ui.calls.clear();

        UdpOutPacket message;
        message.writeU16(UDP_VERSION).writeU32(0).writeU32(0);
        // The message carries the previous user's current session id, so it reaches the session as
        // a valid packet while the change of user is under way.
        message.writeU32(link.udpSession->sessionId()).writeU16(UDP_SRV_MESSAGE);
        message.writeU16(5).writeU16(0);
        message.writeU8(MSG_TEXT).writeU32(10002).writeU32(1).writeString("for the previous");
        message.writeString("");
        view.passwords = {"pw" + std::to_string(next)};
        // The packet is injected while the next user's password is asked, after "typo" failed, so
        // it arrives between the two users.
        view.onAsk = [&] {
            UdpInPacket arriving(message.getData(), message.getLength());
            link.udpSession->onPacketReceived(arriving);
        };
        EXPECT_EQ(session.signIn(QID(next), "typo"), SignInOutcome::SignedIn);
        EXPECT_TRUE(view.has("askPassword"));
        EXPECT_TRUE(std::none_of(ui.calls.begin(), ui.calls.end(), [](const std::string &call) {
            return call.rfind("onRecvMsg", 0) == 0;
        })) << "handed to the next user";
        const std::vector<uint16_t> cmds = commandsSent();
        EXPECT_EQ(std::count(cmds.begin(), cmds.end(), UDP_ACK), 0) << "acknowledged";
        // The previous session is logged out once only when its login had been answered; a login
        // still under way sends no logout.
        EXPECT_EQ(std::count(cmds.begin(), cmds.end(), UDP_LOGOUT), c.loginAnswered ? 1 : 0);
        session.unloadUser();
        // onAsk captures message by reference, and message ends with this iteration, so the hook
        // is cleared before it could run again.
        view.onAsk = nullptr;
    }
    ::close(server);
}

// A box ticked for an account whose password was never typed changes nothing of it:
// every file but the lock stays as it was, and the login dialog then fills in no
// password for it.
TEST_F(MainSessionTest, ASignInEndedBeforeThePasswordMatchedWritesNothingIntoTheAccount) {
    FakeResolver resolver;
    struct Case {
        const char *name;
        bool layout;
        bool repair;
        SignInOutcome outcome;
    };
    const Case cases[] = {
        {"password box cancelled", true, false, SignInOutcome::Declined},
        {"layout missing, no repair", false, false, SignInOutcome::Declined},
        {"layout missing, repair asked for", false, true, SignInOutcome::Repair},
    };
    // Account 7400 is the one signed in before each guess; the cases then use 7401, 7402 and 7403.
    seedAccount(folderOf(7400), 7400, 0, "Mine");
    ASSERT_TRUE(saveFolders(list));
    uint32_t uin = 7400;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ++uin;
        seedAccount(folderOf(uin), uin, 0, "Secret");
        if (c.layout) {
            ASSERT_TRUE(saveFolders(list));
        }
        // Emptying the data directory makes the sign-in to 7400 set it itself.
        setDataDir(std::string());
        ASSERT_EQ(session.signIn(QID(7400), "Mine"), SignInOutcome::SignedIn);
        // The snapshot is taken with 7400 signed in, so only the guessed sign-in can change these
        // files.
        const auto before = filesOf(folderOf(uin));
        view.repair = c.repair;
        // Both boxes are ticked and "a guess" is not the stored "Secret", so nothing of the boxes
        // may be stored.
        EXPECT_EQ(session.signIn(QID(uin), "a guess", LoginBoxes{true, true}), c.outcome);
        EXPECT_TRUE(filesOf(folderOf(uin)) == before) << "the account's files changed";

        // A fresh login model reads the account from its folder, so it shows what was written, not
        // what the session holds.
        LoginModel login([this](const QID &qid) { return folderOf(qid.uin); }, "talvo.test");
        std::optional<LoginFields> shown = login.choose(std::to_string(uin));
        ASSERT_TRUE(shown.has_value());
        EXPECT_FALSE(shown->remember);
        EXPECT_FALSE(shown->invisible);
        EXPECT_EQ(shown->password, "");
        session.unloadUser();
    }
}

// A typed number that has no account here: its folder is made, but reading it makes no
// database, whether the user then gives up or goes on to the wizard.
TEST_F(MainSessionTest, ANumberWithoutAnAccountGetsNoDatabaseFromTheSignIn) {
    for (bool repair : {false, true}) {
        SCOPED_TRACE(repair ? "repair" : "no repair");
        // Each case uses its own number, so the first case's folder cannot affect the second.
        const uint32_t uin = repair ? 7501 : 7500;
        // The folder is made so filesOf can read it; the sign-in is expected to add nothing but
        // perhaps the lock, which filesOf leaves out.
        fs::create_directories(folderOf(uin));
        view.repair = repair;
        view.calls.clear();
        EXPECT_EQ(session.signIn(QID(uin), "typed"),
                  repair ? SignInOutcome::Repair : SignInOutcome::Declined);
        EXPECT_TRUE(view.has("box534"));
        EXPECT_TRUE(filesOf(folderOf(uin)).empty());
    }
}

TEST_F(MainSessionTest, PasswordPaths) {
    struct Case {
        const char *name;
        uint32_t flags;
        std::string typed;
        // again lists the passwords the view hands back on later asks, in order; asks counts the
        // askPassword calls.
        std::deque<std::string> again;
        SignInOutcome outcome;
        int asks;
        uint32_t wanted;
    };
    // "wrong twice, then right": "x" fails, the first ask gives "y", which fails, and the second
    // gives "Secret", so asks is 2. "case matters" asks once, finds no password left and is
    // cancelled, so the outcome is Declined.
    const Case cases[] = {
        {"right at once", 0, "Secret", {}, SignInOutcome::SignedIn, 0, STATUS_ONLINE},
        {"case matters, then cancelled", 0, "secret", {}, SignInOutcome::Declined, 1, 0},
        {"wrong twice, then right",
         0,
         "x",
         {"y", "Secret"},
         SignInOutcome::SignedIn,
         2,
         STATUS_ONLINE},
        {"invisible box",
         OPT_LOGIN_INVISIBLE,
         "Secret",
         {},
         SignInOutcome::SignedIn,
         0,
         STATUS_INVISIBLE},
    };
    uint32_t uin = 7100;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ++uin;
        seedAccount(folderOf(uin), uin, c.flags, "Secret");
        ASSERT_TRUE(saveFolders(list));
        view.calls.clear();
        view.passwords = c.again;
        // Nothing reaches the server while the password is still being asked for.
        view.onAsk = [this] { EXPECT_TRUE(sent().empty()); };
        EXPECT_EQ(session.signIn(QID(uin), c.typed), c.outcome);
        EXPECT_EQ(std::count(view.calls.begin(), view.calls.end(), "askPassword"), c.asks);
        if (c.outcome != SignInOutcome::SignedIn) {
            // A declined sign-in starts no resend timer.
            EXPECT_FALSE(session.resendTimer().isRunning());
            continue;
        }
        EXPECT_TRUE(view.has("applyOptions"));
        EXPECT_TRUE(view.has("loggingIn"));
        EXPECT_EQ(session.wantedStatus(), c.wanted);
        // The login goes out only once the connection is up, and the reply with error 0 sets the
        // wanted status.
        session.onConnect(true);
        EXPECT_TRUE(sentCommand(UDP_LOGIN));
        session.onLoginReply(0, 0x7F000001);
        EXPECT_EQ(link.myInfo.status, c.wanted);
        EXPECT_TRUE(view.has("status " + std::to_string(c.wanted)));
        session.unloadUser();
    }
}

// A damaged history must not keep the account from signing in: what salvage reads is
// kept, and when the checking reader dies the file is put aside and the user told where.
TEST_F(MainSessionTest, ADamagedHistoryIsRepairedOrPutAsideAndTheUserSignsIn) {
    struct Case {
        const char *name;
        bool readerDies;
        const char *told;
    };
    const Case cases[] = {{"salvaged", false, "historySalvaged "},
                          {"reader dies", true, "historySetAside "}};
    uint32_t uin = 7200;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ++uin;
        seedAccount(folderOf(uin), uin, 0, "Secret");
        ASSERT_TRUE(saveFolders(list));
        ZynMsg msg;
        msg.qid = QID(10002);
        // Two hundred messages of over 300 bytes each make the file large enough that cutting it
        // to two thirds leaves a damaged file.
        for (int i = 0; i < 200; ++i) {
            msg.text = "message " + std::to_string(i) + std::string(300, '.');
            ASSERT_TRUE(saveMsg(msg));
        }
        std::vector<std::string> keys;
        ASSERT_TRUE(loadMsgKeys(keys));  // closes msg.db
        const std::string history = folderOf(uin) + "msg.db";
        fs::resize_file(history, fs::file_size(history) * 2 / 3);
        // The damaged bytes are kept to check that the .damaged copy matches them exactly.
        const std::string damaged = readBytes(history);
        // The reader dies on the history; user.db it checks as ever.
        const std::string dies = program.path() + "/dies.sh";
        // $$ is the script's own process id, so when the first argument is check the reader ends
        // by SEGV instead of an exit code; any other call runs the real reader with the same
        // arguments.
        std::ofstream(dies) << "#!/bin/sh\n[ \"$1\" = check ] && kill -SEGV $$\nexec "
                            << TALVO_HISTORY_READER_PATH << " \"$@\"\n";
        // owner_all makes the script executable.
        fs::permissions(dies, fs::perms::owner_all);
        setHistoryReaderPath(c.readerDies ? dies : TALVO_HISTORY_READER_PATH);
        view.calls.clear();

        EXPECT_EQ(session.signIn(QID(uin), "Secret"), SignInOutcome::SignedIn);
        const std::string kept = history + ".damaged";
        EXPECT_TRUE(view.has(c.told + kept));
        EXPECT_TRUE(readBytes(kept) == damaged);
        // The history stays in place only when salvage read it; when the reader dies it is only
        // under the .damaged name.
        EXPECT_EQ(fs::exists(history), !c.readerDies);
        std::list<std::unique_ptr<ZynMsg>> left;
        loadMsgs(&msg.qid, left, 0);
        if (c.readerDies) {
            EXPECT_TRUE(left.empty());
        } else {
            EXPECT_FALSE(left.empty());
            // The view is told as many kept messages as loadMsgs finds in the repaired history.
            EXPECT_EQ(view.keptMessages, left.size());
        }
        setHistoryReaderPath(TALVO_HISTORY_READER_PATH);
        session.unloadUser();
    }
}

// user.db is checked by the checking reader before the program opens it. A file the
// reader cannot read whole (it crashes or fails on it, or it is no regular file) is put
// aside under a free name and the sign-in goes to the repair; one that salvage rebuilds
// is told; a reader that cannot be started moves nothing and signs in no user.
TEST_F(MainSessionTest, AUserFileIsCheckedOutsideBeforeTheSignInOpensIt) {
    const std::string crasher =
        readBytes(TALVO_SOURCE_DIR "/tests/fuzz/corpus/import_msgs/crash_verify_one_byte");
    // The test stops here if the corpus file is missing, since an empty user.db would test another
    // case.
    ASSERT_FALSE(crasher.empty());
    const std::string dies = program.path() + "/dies.sh";
    // This reader dies on every call, whatever file it is given.
    std::ofstream(dies) << "#!/bin/sh\nkill -SEGV $$\n";
    fs::permissions(dies, fs::perms::owner_all);
    // Nothing is made at this path, so the reader cannot be started.
    const std::string missing = program.path() + "/no-reader";
    enum Damage { Crasher, Pipe, Cut, None };
    struct Case {
        const char *name;
        Damage damage;
        std::string reader;
        SignInOutcome outcome;
        const char *told;  // the box shown, with the kept path or the reader's
        bool keptAside;
    };
    const Case cases[] = {
        {"crashes the library's verify", Crasher, TALVO_HISTORY_READER_PATH, SignInOutcome::Repair,
         "box534", true},
        {"a pipe", Pipe, TALVO_HISTORY_READER_PATH, SignInOutcome::Repair, "box534", true},
        {"the reader dies", None, dies, SignInOutcome::Repair, "box534", true},
        {"cut, salvaged", Cut, TALVO_HISTORY_READER_PATH, SignInOutcome::SignedIn,
         "userFileSalvaged ", false},
        {"no reader", Crasher, missing, SignInOutcome::Declined, "readerMissing ", false},
    };
    uint32_t uin = 7300;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ++uin;
        seedAccount(folderOf(uin), uin, 0, "Secret");
        ASSERT_TRUE(saveFolders(list));
        // Three hundred contacts with 200-byte descriptions make user.db large enough that the Cut
        // case truncates it inside data.
        for (uint32_t friendUin = 20000; friendUin < 20300; ++friendUin) {
            ZynContact contact;
            contact.qid = QID(friendUin);
            contact.description = std::string(200, 'd');
            ASSERT_TRUE(saveContact(contact));
        }
        const std::string userFile = folderOf(uin) + "user.db";
        switch (c.damage) {
            case Crasher:
                std::ofstream(userFile, std::ios::binary | std::ios::trunc) << crasher;
                break;
            case Pipe:
                fs::remove(userFile);
                // Opening a FIFO for reading waits for a writer, so the test never reads this one:
                // before stays empty for the pipe.
                ASSERT_EQ(::mkfifo(userFile.c_str(), 0600), 0);
                break;
            case Cut:
                fs::resize_file(userFile, fs::file_size(userFile) * 2 / 3);
                break;
            case None:
                break;
        }
        const bool pipe = c.damage == Pipe;
        const std::string before = pipe ? "" : readBytes(userFile);
        setHistoryReaderPath(c.reader);
        view.repair = true;
        view.calls.clear();

        EXPECT_EQ(session.signIn(QID(uin), "Secret"), c.outcome);
        const std::string kept = userFile + ".damaged";
        if (c.damage == Cut) {
            EXPECT_TRUE(view.has(c.told + kept));
            EXPECT_TRUE(readBytes(kept) == before);
        } else if (c.reader == missing) {
            EXPECT_TRUE(view.has(c.told + missing));
            EXPECT_FALSE(view.has("box534"));
            EXPECT_TRUE(readBytes(userFile) == before);
        } else {
            EXPECT_TRUE(view.has(c.told));
        }
        // symlink_status looks at the kept entry itself without opening it, so a kept FIFO is
        // found without blocking.
        EXPECT_EQ(fs::exists(fs::symlink_status(kept)), c.keptAside || c.damage == Cut);
        if (c.keptAside) {
            // A kept FIFO is checked by type, any other kept file by its bytes.
            EXPECT_TRUE(pipe ? fs::is_fifo(kept) : readBytes(kept) == before);
        }
        // Only a sign-in that ends SignedIn leaves a user loaded.
        EXPECT_EQ(session.userLoaded(), c.outcome == SignInOutcome::SignedIn);
        setHistoryReaderPath(TALVO_HISTORY_READER_PATH);
        session.unloadUser();
    }
}

TEST_F(MainSessionTest, LoginReplyCodes) {
    struct Case {
        uint8_t error;
        bool shown;
        uint32_t status;
    };
    // Error 0 signs in as away and starts the keep-alive and resend timers; errors 1 and 5 are
    // refused, leave the status offline and end with "failed".
    for (const Case &c : {Case{0, true, STATUS_AWAY}, Case{1, false, STATUS_OFFLINE},
                          Case{5, false, STATUS_OFFLINE}}) {
        SCOPED_TRACE(int(c.error));
        view.calls.clear();
        // A dotted host makes logon go on without a look-up, so the reply can be given straight
        // away.
        link.options.host = "127.0.0.1";
        session.logon(STATUS_AWAY);
        session.onLoginReply(c.error, 0x01020304);
        EXPECT_EQ(link.myInfo.status, c.status);
        EXPECT_EQ(view.has("showMain"), c.shown);
        EXPECT_EQ(view.has("refused"), !c.shown);
        EXPECT_EQ(session.keepAliveTimer().isRunning(), c.shown);
        EXPECT_EQ(session.resendTimer().isRunning(), c.shown);
        EXPECT_FALSE(session.loginAnimTimer().isRunning());
        EXPECT_EQ(view.calls.back(), c.shown ? "showMain" : "failed");
        // Logging out between cases stops the timers the accepted reply started.
        session.logout();
    }
}

TEST_F(MainSessionTest, NewAccountModeIsHandedOnOnceAfterTheLogin) {
    link.options.host = "127.0.0.1";
    // The mode is handed on by the first accepted login and then set to -1, so the second login
    // shows no newAccount.
    session.newAccountMode = 1;
    session.logon(STATUS_ONLINE);
    session.onLoginReply(0, 0);
    EXPECT_TRUE(view.has("newAccount 1"));
    EXPECT_EQ(session.newAccountMode, -1);
    view.calls.clear();
    session.logon(STATUS_ONLINE);
    session.onLoginReply(0, 0);
    EXPECT_FALSE(view.has("newAccount 1"));
}

TEST_F(MainSessionTest, LateLoginReplyAfterTheUserChoseOfflineSignsNobodyIn) {
    link.options.host = "127.0.0.1";
    session.startUser();
    session.logon(STATUS_ONLINE);
    session.onConnect(true);
    ASSERT_TRUE(sentCommand(UDP_LOGIN));
    // Offline is chosen after UDP_LOGIN was queued, so the reply that follows finds no login
    // wanted.
    session.setOffline();
    view.calls.clear();
    session.onLoginReply(0, 0x7F000001);
    EXPECT_EQ(link.myInfo.status, STATUS_OFFLINE);
    EXPECT_FALSE(view.has("showMain"));
    EXPECT_FALSE(session.keepAliveTimer().isRunning());
}

TEST_F(MainSessionTest, StatusCommands) {
    struct Case {
        const char *name;
        uint32_t from;
        // std::function holds the member pointers, which it calls with the session as the object.
        std::function<void(MainSession &)> command;
        bool changeSent;
        bool logsOn;
        uint32_t after;
    };
    // From offline, a command only starts the log-on: loggingIn is shown and the animation runs,
    // but the status stays offline until a reply. From online, away queues UDP_CHANGE_STATUS and
    // becomes STATUS_AWAY, while choosing the current status again sends nothing.
    const Case cases[] = {
        {"away while offline logs on", STATUS_OFFLINE, &MainSession::setAway, false, true,
         STATUS_OFFLINE},
        {"online while offline logs on", STATUS_OFFLINE, &MainSession::setOnline, false, true,
         STATUS_OFFLINE},
        {"away while online", STATUS_ONLINE, &MainSession::setAway, true, false, STATUS_AWAY},
        {"online while online", STATUS_ONLINE, &MainSession::setOnline, false, false,
         STATUS_ONLINE},
        {"invisible while invisible", STATUS_INVISIBLE, &MainSession::setInvisible, false, false,
         STATUS_INVISIBLE},
        {"invisible while away", STATUS_AWAY, &MainSession::setInvisible, true, false,
         STATUS_INVISIBLE},
        {"offline while offline", STATUS_OFFLINE, &MainSession::setOffline, false, false,
         STATUS_OFFLINE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the queue keeps one case's status change from being seen in the next.
        link.udpSession->clearSendQueue();
        view.calls.clear();
        link.options.host = "127.0.0.1";
        online(c.from);
        c.command(session);
        EXPECT_EQ(sentCommand(UDP_CHANGE_STATUS), c.changeSent);
        EXPECT_FALSE(sentCommand(UDP_LOGIN));  // nothing before the connection is up
        EXPECT_EQ(view.has("loggingIn"), c.logsOn);
        EXPECT_EQ(session.loginAnimTimer().isRunning(), c.logsOn);
        EXPECT_EQ(link.myInfo.status, c.after);
        if (!c.logsOn) {
            // When no log-on starts, the view's last call shows the resulting status.
            EXPECT_EQ(view.calls.back(), "status " + std::to_string(c.after));
        }
        session.unloadUser();
    }
}

TEST_F(MainSessionTest, OnlyTheLatestLookUpConnectsAndSignOutCancelsIt) {
    link.options.host = "talvo.test";
    session.startUser();
    // The second logon starts look-up 2 and cancels look-up 1.
    session.logon(STATUS_ONLINE);
    session.logon(STATUS_ONLINE);
    EXPECT_TRUE(view.has("lookUp talvo.test 1"));
    EXPECT_TRUE(view.has("lookUp talvo.test 2"));
    EXPECT_TRUE(view.has("cancelLookUp"));

    // The first answer is stale.
    session.onHostFound(1, 0x7F000001);
    EXPECT_TRUE(ui.calls.empty());

    // The user chose offline meanwhile: the answer of the look-up logs nobody in.
    session.setOffline();
    EXPECT_FALSE(session.lookUpPending());
    session.onHostFound(2, 0x7F000001);
    EXPECT_TRUE(ui.calls.empty());
    session.onConnect(true);
    EXPECT_FALSE(sentCommand(UDP_LOGIN));
    EXPECT_EQ(view.calls.back(), "status 1");
}

TEST_F(MainSessionTest, FailedLookUpEndsQuietlyOffline) {
    link.options.host = "nowhere.test";
    session.logon(STATUS_ONLINE);
    view.calls.clear();
    // An empty answer ends the log-on: the view shows a status, then "failed", and no resend timer
    // is left running.
    session.onHostFound(1, std::nullopt);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"status 1", "failed"}));
    EXPECT_FALSE(session.resendTimer().isRunning());
}

TEST_F(MainSessionTest, DottedHostConnectsWithoutALookUp) {
    link.options.host = "127.0.0.1";
    session.logon(STATUS_ONLINE);
    // A dotted host needs no look-up, so no token is used and none is pending.
    EXPECT_FALSE(view.has("lookUp 127.0.0.1 1"));
    EXPECT_FALSE(session.lookUpPending());
}

TEST_F(MainSessionTest, ProxyThatResolvesGetsTheNameEvenWhenDotted) {
    link.options.host = "127.0.0.1";
    link.options.flags |= OPT_USE_PROXY;
    link.options.proxyType = PROXY_SOCKS5;
    // With a SOCKS5 proxy whose resolve is 0, neither the dotted host nor the named one starts a
    // look-up.
    link.options.proxies[0].resolve = 0;
    session.logon(STATUS_ONLINE);
    EXPECT_FALSE(session.lookUpPending());
    link.options.host = "talvo.test";
    session.logon(STATUS_ONLINE);
    EXPECT_FALSE(session.lookUpPending());
}

TEST_F(MainSessionTest, UnloadTakesTheItemsOutBeforeTheContactsGo) {
    online(STATUS_ONLINE);
    contact(8001, STATUS_ONLINE);
    contact(8002, STATUS_OFFLINE);
    // Both contacts were placed in folder 0 by the contact helper.
    ASSERT_EQ(list.getItemCount(0), 2);
    session.unloadUser();
    EXPECT_TRUE(link.contacts.empty());
    EXPECT_EQ(list.getItemCount(0), 0);
    // A refresh of the list after the unload reads nothing that went.
    list.updateContact(QID(8001), true);
    EXPECT_TRUE(view.has("releaseUser"));
}

TEST_F(MainSessionTest, ConnectionLostShowsEveryoneOffline) {
    online(STATUS_ONLINE);
    ZynContact *friendContact = contact(8003, STATUS_ONLINE);
    view.calls.clear();
    // Losing the connection sets the user and every contact offline and stops the keep-alive.
    session.onConnect(false);
    EXPECT_EQ(link.myInfo.status, STATUS_OFFLINE);
    EXPECT_EQ(friendContact->status, STATUS_OFFLINE);
    EXPECT_EQ(view.calls.back(), "failed");
    EXPECT_FALSE(session.keepAliveTimer().isRunning());
}

TEST_F(MainSessionTest, RequestsWaitingWhenTheSessionEndsFailForTheirWindows) {
    // Connection lost, offline chosen (the idle action too): the user stays loaded, and
    // nothing would resend or give up what was waiting.
    std::vector<std::string> log;
    for (auto end :
         {+[](MainSession &s) { s.onConnect(false); }, +[](MainSession &s) { s.setOffline(); }}) {
        online(STATUS_ONLINE);
        log.clear();
        FakeWindow send(log, "send", WINDOW_SEND_MSG, nullptr);
        send.seq = link.udpSession->sendMessage(MSG_TEXT, QID(8004), "hi");
        FakeWindow other(log, "other", WINDOW_SEND_MSG, nullptr);
        // A window with sequence 0 matches no request, so only the send window is told of the
        // error.
        other.seq = 0;
        end(session);
        EXPECT_EQ(log, std::vector<std::string>{"send error " + std::to_string(send.seq)});
        // The ended session leaves nothing queued to resend.
        EXPECT_TRUE(link.udpSession->sendQueue().empty());
    }
}

TEST_F(MainSessionTest, RequestsSentDuringTheLoginEndForTheirWindowsWhateverBecomesOfIt) {
    // A send made while the login is under way: the login's new session, a failed
    // look-up or a refused login would leave it unanswered with nothing to resend or
    // give it up, and its window would wait for good.
    struct Case {
        const char *name;
        const char *host;
        std::function<void()> then;
    };
    const Case cases[] = {
        {"during the look-up, then connected", "talvo.test",
         [&] {
             // view.lookUpToken is the token the view was given by the latest look-up, so this
             // answer is not stale.
             session.onHostFound(view.lookUpToken, 0x7F000001);
             session.onConnect(true);
         }},
        {"during the look-up, which fails", "talvo.test",
         [&] { session.onHostFound(view.lookUpToken, std::nullopt); }},
        {"after the login went out, refused", "127.0.0.1", [&] { session.onLoginReply(1, 0); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        link.options.host = c.host;
        link.myInfo.qid = QID(7000);
        session.logon(STATUS_ONLINE);
        // A dotted host has no look-up, so the connection is brought up at once and the login goes
        // out before the message is sent.
        if (!session.lookUpPending()) session.onConnect(true);
        FakeWindow send(log, "send", WINDOW_SEND_MSG, nullptr);
        send.seq = link.udpSession->sendMessage(MSG_TEXT, QID(8004), "hi");
        c.then();
        EXPECT_EQ(log, std::vector<std::string>{"send error " + std::to_string(send.seq)});
        // The request is ended for its window instead of being left queued.
        EXPECT_FALSE(sentCommand(UDP_SEND_MSG)) << "still waiting, with nothing to end it";
        session.unloadUser();
    }
}

TEST_F(MainSessionTest, AddContactPlacesAStoredOrNewContact) {
    // A number the link does not know is made a stranger in folder 3, named by its number.
    ZynContact *stranger = session.addContact(QID(8100), 3);
    EXPECT_EQ(stranger->type, uint32_t(CONTACT_STRANGER));
    EXPECT_EQ(stranger->nick, "8100");
    EXPECT_EQ(list.getItemCount(3), 1);
    // Adding the same number to folder 0 moves the one contact object: it becomes a friend and
    // leaves folder 3, and the link still holds one contact.
    ZynContact *moved = session.addContact(QID(8100), 0);
    EXPECT_EQ(moved, stranger);
    EXPECT_EQ(moved->type, uint32_t(CONTACT_FRIEND));
    EXPECT_EQ(list.getItemCount(3), 0);
    EXPECT_EQ(list.getItemCount(0), 1);
    EXPECT_EQ(link.contacts.size(), 1u);
}

TEST_F(MainSessionTest, TimerTicks) {
    link.options.host = "127.0.0.1";
    session.logon(STATUS_ONLINE);
    // The cast holds since the fixture gave the session fake timers.
    auto &anim = static_cast<FakeTimer &>(session.loginAnimTimer());
    EXPECT_EQ(anim.interval(), MainSession::kLoginAnimMs);
    for (int i = 0; i < 4; ++i) anim.fire();
    // Online, offline and away pictures in turn.
    std::vector<std::string> frames(view.calls.end() - 4, view.calls.end());
    EXPECT_EQ(frames, (std::vector<std::string>{"frame 0", "frame 1", "frame 2", "frame 0"}));

    // The accepted reply starts the keep-alive timer, whose fire queues UDP_KEEPALIVE.
    session.onLoginReply(0, 0);
    auto &keepAlive = static_cast<FakeTimer &>(session.keepAliveTimer());
    EXPECT_EQ(keepAlive.interval(), MainSession::kKeepAliveMs);
    keepAlive.fire();
    EXPECT_TRUE(sentCommand(UDP_KEEPALIVE));
    EXPECT_EQ(static_cast<FakeTimer &>(session.resendTimer()).interval(), MainSession::kResendMs);
}

}  // namespace
