// Whole clients against the test server: each client is a headless client program of
// its own (the link is one per process), driven through its standard input.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/headless_process.h"
#include "tests/support/server_process.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_client.h"

namespace {

using Clock = std::chrono::steady_clock;

using Client = TestClient;
// Millisecond limit for each wait on a client's output line.
constexpr int kWaitMs = TestClient::kWaitMs;

// Each test starts its own server process; client() starts a client process and registers an
// account with the given authorisation mode, but does not log in.
class EndToEnd : public ::testing::Test {
protected:
    void startServer(std::vector<std::string> args = {}) {
        server = std::make_unique<ServerProcess>(TALVO_SERVER_PATH, std::move(args));
        // If the server never listens, its output is shown with the failure.
        ASSERT_TRUE(server->waitUntilListening()) << server->output();
    }
    std::unique_ptr<Client> client(const std::string &nick, int auth = 0,
                                   std::vector<std::string> args = {}) {
        // The client process is driven over its standard input and talks to the server at the port
        // the server reports.
        auto made = std::make_unique<Client>(nick, server->port(), std::move(args));
        made->registerAccount(auth);
        return made;
    }

    std::unique_ptr<ServerProcess> server;
};

TEST_F(EndToEnd, FriendsSeeEachOtherComeAndGoAndChatBothWays) {
    startServer();
    auto alice = client("alice");
    auto bob = client("bob");
    // The server tells each the address it sees.
    EXPECT_EQ(alice->login(), "2130706433");
    bob->login();

    // Adding a friend who lets anyone add them: done at once, and the friend hears of it.
    alice->request("add " + bob->id());
    alice->expect("onAddFriendReply " + bob->id() + " 0");
    alice->expect("onUserOnline " + bob->id() + " 0 2130706433 ");
    bob->expect("onRecvMsg 5 " + alice->id() + " ");
    bob->request("add " + alice->id());
    bob->expect("onAddFriendReply " + alice->id() + " 0");
    // Only the start of the line is checked here, so alice's address is not compared.
    bob->expect("onUserOnline " + alice->id() + " 0 ");

    // Messages both ways, relayed by the server and acknowledged to their senders.
    alice->acknowledged("msg " + bob->id() + " hello bob");
    // expect() returns the whole matched line. The text is searched with a leading space because
    // the fields between the prefix and the text are not fixed.
    std::string got = bob->expect("onRecvMsg 0 " + alice->id() + " 3 ");
    EXPECT_NE(got.find(" hello bob"), std::string::npos) << got;
    bob->acknowledged("msg " + alice->id() + " hi alice");
    got = alice->expect("onRecvMsg 0 " + bob->id() + " 3 ");
    EXPECT_NE(got.find(" hi alice"), std::string::npos) << got;

    // acknowledged() waits for the server's ACK before the status change is checked at alice.
    bob->acknowledged("status 2");
    alice->expect("onStatusChanged " + bob->id() + " 2");

    // Offline, and a message kept for the next login.
    bob->send("logout");
    // bob waits for his client to report the logout before alice is expected to see him go
    // offline.
    bob->expect("loggedOut");
    alice->expect("onUserOffline " + bob->id());
    // bob is offline, yet the message is still acknowledged, because the server keeps it for his
    // next login.
    alice->acknowledged("msg " + bob->id() + " while you were away");
    bob->login();
    bob->expect("onUserOnline " + alice->id() + " 0 2130706433 ");
    got = bob->expect("onRecvMsg 0 " + alice->id() + " 3 ");
    EXPECT_NE(got.find(" while you were away"), std::string::npos) << got;
    // bob's return reaches alice as a fresh online notice.
    alice->expect("onUserOnline " + bob->id() + " 0 ");

    // The server's list holds both, and each message came once.
    bob->request("contacts");
    EXPECT_EQ(bob->expect("onContactListReply "), "onContactListReply 1 " + alice->id());
    // The 300 ms pause gives any repeated delivery time to show. bob must then hold exactly two
    // messages (the first one and the stored one) and alice one.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(bob->process.linesStartingWith("onRecvMsg 0 ").size(), 2u)
        << bob->process.transcript();
    EXPECT_EQ(alice->process.linesStartingWith("onRecvMsg 0 ").size(), 1u);
}

TEST_F(EndToEnd, AddingAFriendFollowsTheirAuthorisationMode) {
    startServer();
    auto alice = client("alice");
    auto carol = client("carol", 1);  // asks to be asked
    auto dave = client("dave", 2);    // lets nobody add them
    alice->login();
    carol->login();
    dave->login();

    alice->request("add " + dave->id());
    // The add reply follows the friend's mode: 2 for dave, who lets nobody add him, and 1 for
    // carol, who must be asked.
    alice->expect("onAddFriendReply " + dave->id() + " 2");

    alice->request("add " + carol->id());
    alice->expect("onAddFriendReply " + carol->id() + " 1");
    // The request and the answers travel as messages.
    alice->acknowledged("sysmsg 3 " + carol->id() + " let me in");
    std::string asked = carol->expect("onRecvMsg 3 " + alice->id() + " ");
    EXPECT_NE(asked.find("let me in"), std::string::npos) << asked;
    carol->acknowledged("sysmsg 2 " + alice->id() + " ok");
    alice->expect("onRecvMsg 2 " + carol->id() + " ");
    // carol's acceptance puts her on alice's list, so her online notice follows.
    alice->expect("onUserOnline " + carol->id() + " 0 ");
    alice->request("contacts");
    EXPECT_EQ(alice->expect("onContactListReply "), "onContactListReply 1 " + carol->id());

    // Refused: dave asks carol, carol says no, and dave's list stays empty.
    dave->request("add " + carol->id());
    dave->expect("onAddFriendReply " + carol->id() + " 1");
    dave->acknowledged("sysmsg 3 " + carol->id() + " me too");
    carol->expect("onRecvMsg 3 " + dave->id() + " ");
    carol->acknowledged("sysmsg 4 " + dave->id() + " no");
    dave->expect("onRecvMsg 4 " + carol->id() + " ");
    dave->request("contacts");
    EXPECT_EQ(dave->expect("onContactListReply "), "onContactListReply 0");

    // Deleting takes the friend off the list.
    alice->acknowledged("del " + carol->id());
    alice->request("contacts");
    EXPECT_EQ(alice->expect("onContactListReply "), "onContactListReply 0");
}

TEST_F(EndToEnd, SearchAndProfiles) {
    // The server runs with its own domain and one more server entry; both show up in the server
    // list below.
    startServer({"--domain", "talvo.test", "--server", "other.test=Another"});
    auto alice = client("alice");
    auto bob = client("bob");
    alice->login();
    bob->login(3);  // invisible

    alice->request("search " + bob->id());
    // A search by number and a find by nick both return bob while he is invisible.
    EXPECT_EQ(alice->expect("onSearchResult "), "onSearchResult 1 " + bob->id() + ":0:0:bob");
    alice->request("find bob - 0");
    EXPECT_EQ(alice->expect("onSearchResult "), "onSearchResult 1 " + bob->id() + ":0:0:bob");
    // Online are those who show themselves, other than the one asking.
    alice->request("online");
    // bob is invisible and alice is the one asking, so nobody is listed.
    EXPECT_EQ(alice->expect("onSearchResult "), "onSearchResult 0");
    bob->acknowledged("status 0");
    alice->request("online");
    // Once bob shows himself he is listed, and the second field of his entry is now 1.
    EXPECT_EQ(alice->expect("onSearchResult "), "onSearchResult 1 " + bob->id() + ":1:0:bob");

    alice->request("info " + bob->id());
    EXPECT_EQ(alice->expect("onUserInfo "), "onUserInfo " + bob->id() + " 0 nick=bob email=");
    bob->acknowledged("update robert");
    alice->request("info " + bob->id());
    // The updated nick is what others see and what bob's own myinfo returns.
    EXPECT_EQ(alice->expect("onUserInfo "), "onUserInfo " + bob->id() + " 0 nick=robert email=");
    bob->request("myinfo");
    EXPECT_EQ(bob->expect("onMyInfo "), "onMyInfo nick=robert email= auth=0");

    alice->request("servers");
    EXPECT_EQ(alice->expect("onServerListReply "), "onServerListReply 2 talvo.test:2 other.test:0");
    alice->request("remote");
    EXPECT_EQ(alice->expect("onRemoteContactListReply "), "onRemoteContactListReply talvo.test 0");
}

TEST_F(EndToEnd, GroupsAreMadeEnteredAndChattedIn) {
    startServer();
    auto alice = client("alice");
    auto bob = client("bob");
    alice->login();
    bob->login();
    // The catalogue comes with every login.
    EXPECT_EQ(alice->expect("setGroupTypes "), bob->expect("setGroupTypes "));

    alice->request("groupcreate 0 room secret");
    std::string made = alice->expect("onCreateGroupReply ");
    // The group number is the last field of the reply; "0" would mean the group was not made.
    std::string id = made.substr(made.rfind(' ') + 1);
    ASSERT_NE(id, "0");

    bob->request("groupenter " + id + " wrong");
    // Observed answers: 4 for a wrong password, 0 for entered, 2 when already a member, and 1 for
    // an unknown group below.
    EXPECT_EQ(bob->expect("onEnterGroupReply "), "onEnterGroupReply " + id + " 4");
    bob->request("groupenter " + id + " secret");
    EXPECT_EQ(bob->expect("onEnterGroupReply "), "onEnterGroupReply " + id + " 0");
    // The one who enters hears every member including himself; alice hears only bob.
    bob->expect("onMemberEntered " + id + " " + alice->id() + " 0 alice");
    bob->expect("onMemberEntered " + id + " " + bob->id() + " 0 bob");
    alice->expect("onMemberEntered " + id + " " + bob->id() + " 0 bob");
    bob->request("groupenter " + id + " secret");
    EXPECT_EQ(bob->expect("onEnterGroupReply "), "onEnterGroupReply " + id + " 2");

    alice->acknowledged("groupmsg " + id + " hello room");
    std::string heard = bob->expect("onRecvGroupMessage " + id + " " + alice->id() + " ");
    EXPECT_NE(heard.find(" hello room"), std::string::npos) << heard;
    // A plug-in command of type 7 with bytes 0102, given in hex, reaches the other member.
    bob->acknowledged("groupcmd " + id + " 7 0102");
    alice->expect("onGroupCmd " + id);
    alice->request("groupstart " + id);
    alice->expect("onStartGroupReply " + id);
    // Starting the group reaches both members, the starter included.
    bob->expect("onStartGroupReply " + id);

    bob->request("groups 0");
    // The list for type 0 shows the group with its two members.
    EXPECT_EQ(bob->expect("onGroupListReply "), "onGroupListReply 1 " + id + ":room:2");
    bob->request("groupsearch " + id);
    EXPECT_EQ(bob->expect("onSearchGroupReply "), "onSearchGroupReply " + id + " room 0 2");
    bob->request("groupenter 999999 x");
    EXPECT_EQ(bob->expect("onEnterGroupReply "), "onEnterGroupReply 999999 1");

    bob->acknowledged("groupexit " + id);
    alice->expect("onMemberExited " + id + " " + bob->id());
}

// With datagrams lost and doubled both ways, every message reaches its receiver once,
// or its sender hears that it was not sent.
TEST_F(EndToEnd, UnderLossAndDuplicationEveryMessageArrivesOnceOrFails) {
    // The server drops and doubles a fifth of datagrams each way; the fixed seed makes runs
    // repeatable.
    startServer({"--loss", "0.2", "--dup", "0.2", "--seed", "11"});
    // The clients' own timers run ten times faster: a resend every second.
    const std::vector<std::string> fast = {"--clock-scale", "10"};
    std::unique_ptr<Client> clients[2];
    for (int i = 0; i < 2; ++i) {
        const std::string nick = i == 0 ? "alice" : "bob";
        // Clients are built by hand here because registering and logging in must be retried under
        // loss.
        clients[i] = std::make_unique<Client>(nick, server->port(), fast);
        Client &c = *clients[i];
        c.expect("onConnect 1");
        // Registration is tried up to five times until an onNewUIN line comes; substr(9) skips
        // "onNewUIN ", which is nine characters.
        for (int attempt = 0; attempt < 5 && c.uin == 0; ++attempt) {
            c.send("register pw " + nick + " 0");
            std::string line = c.process.waitFor("onNewUIN ", kWaitMs);
            if (!line.empty()) c.uin = std::stoul(line.substr(9));
        }
        ASSERT_NE(c.uin, 0u) << c.process.transcript();
        c.password = "pw";
        bool in = false;
        // Login is likewise tried up to five times.
        for (int attempt = 0; attempt < 5 && !in; ++attempt) {
            c.send("login " + c.id() + " pw");
            in = c.process.waitFor("onLoginReply 0 ", kWaitMs) != "";
        }
        ASSERT_TRUE(in) << c.process.transcript();
    }
    Client &alice = *clients[0];
    Client &bob = *clients[1];

    // Message texts name sender and number; seqs tell the sender's outcome.
    constexpr int kMessages = 10;
    // Keyed by text, which is unique because it names sender and index, for example "bob-3".
    std::map<std::string, std::pair<Client *, uint32_t>> sent;  // text -> sender, seq
    for (int i = 0; i < kMessages; ++i) {
        for (Client *from : {&alice, &bob}) {
            Client *to = from == &alice ? &bob : &alice;
            std::string text = from->name + "-" + std::to_string(i);
            // request() returns the sequence number; 0 would mean no request went out.
            uint32_t seq = from->request("msg " + to->id() + " " + text);
            ASSERT_NE(seq, 0u);
            sent[text] = {from, seq};
        }
    }

    // A receiver line counts when it ends with a space and the text. The size check keeps
    // compare() from starting before the line, and the space keeps a longer word ending in the
    // text from matching.
    auto arrivals = [&](const std::string &text) {
        Client *receiver = sent[text].first == &alice ? &bob : &alice;
        int count = 0;
        for (const std::string &line : receiver->process.linesStartingWith("onRecvMsg 0 ")) {
            if (line.size() >= text.size() + 1 &&
                line.compare(line.size() - text.size() - 1, std::string::npos, " " + text) == 0)
                ++count;
        }
        return count;
    };
    // The sender's client reports a lost message as a sendError line with the message's sequence
    // number.
    auto failed = [&](const std::string &text) {
        const auto &[sender, seq] = sent[text];
        return !sender->process.linesStartingWith("sendError " + std::to_string(seq)).empty();
    };
    // Every message has settled once it has arrived or its sender has been told it failed.
    auto settled = [&] {
        for (const auto &[text, who] : sent) {
            if (arrivals(text) == 0 && !failed(text)) return false;
        }
        return true;
    };
    // The server tries again every ten seconds until the receiver has it.
    auto deadline = Clock::now() + std::chrono::seconds(120);
    // The outcomes are polled every 100 ms for up to two minutes.
    while (!settled() && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Room for a late repeat to show itself.
    std::this_thread::sleep_for(std::chrono::seconds(2));

    int delivered = 0;
    for (const auto &[text, who] : sent) {
        int count = arrivals(text);
        // Even with doubled datagrams, no message may be shown twice.
        EXPECT_LE(count, 1) << text << " arrived twice";
        EXPECT_TRUE(count == 1 || failed(text)) << text << " neither arrived nor failed";
        delivered += count;
    }
    EXPECT_GT(delivered, kMessages);  // most get through
    // Both transcripts are added only when something failed.
    if (HasFailure()) ADD_FAILURE() << alice.process.transcript() << bob.process.transcript();
}

TEST_F(EndToEnd, SecondProgramOnAnAccountIsRefusedUntilTheFirstEnds) {
    startServer();
    // Both programs share one home folder.
    TempFolder home;
    auto first = std::make_unique<Client>("first", server->port(),
                                          std::vector<std::string>{"--home", home.path()});
    first->registerAccount();
    first->login();
    Client second("second", server->port(), {"--home", home.path()});
    // The second program uses the first one's uin and password.
    second.uin = first->uin;
    second.password = first->password;
    second.send("login " + second.id() + " " + second.password);
    // While the first program runs, the login is refused with accountInUse.
    second.expect("loginRefused accountInUse");

    // Destroying the client handle ends the first program, after which the same login succeeds.
    first.reset();  // the first program ends
    second.login();
}

}  // namespace
