// Service plug-ins and groups between whole clients: two headless client programs that
// load the fixture plug-ins, and the test server. The fixtures log what they were told,
// and each client reads its own library's log.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/proxy_daemons.h"
#include "tests/support/server_process.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_client.h"

namespace {

const std::string kPluginFolder = TALVO_FIXTURE_DIR "/plugins";
const std::string kGroupFolder = TALVO_FIXTURE_DIR "/groups";
const std::string kEcho = kPluginFolder + "/echo_session.so";
const std::string kPair = kGroupFolder + "/pair.so";
const std::string kPing = "ping from the asking side";

class Client : public TestClient {
public:
    using TestClient::TestClient;

    // What the fixture library logged until it logged text (all of it is kept, since each
    // read takes the log); fails the test when text never comes.
    std::string fixtureLogUntil(const std::string &library, const std::string &text) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
        while (std::chrono::steady_clock::now() < deadline) {
            send("fixturelog " + library);
            const std::string line = expect("fixturelog ");
            if (line.size() > 11 && line != "fixturelog -") logged_ += line.substr(11);
            if (logged_.find(text) != std::string::npos) return logged_;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ADD_FAILURE() << name << " never logged \"" << text << "\": " << logged_ << "\n"
                      << process.transcript();
        return logged_;
    }

private:
    std::string logged_;
};

class PluginsAndGroups : public ::testing::Test {
protected:
    void startServer(std::vector<std::string> args = {}) {
        server = std::make_unique<ServerProcess>(TALVO_SERVER_PATH, std::move(args));
        ASSERT_TRUE(server->waitUntilListening()) << server->output();
    }
    std::unique_ptr<Client> client(const std::string &name, std::vector<std::string> args = {}) {
        args.insert(args.end(), {"--plugins", kPluginFolder, "--groups", kGroupFolder});
        auto made = std::make_unique<Client>(name, server->port(), std::move(args));
        made->registerAccount();
        return made;
    }
    // Both log in and become friends, and each knows where the other is.
    static void friendsOnline(Client &one, Client &other) {
        one.login();
        other.login();
        one.befriend(other);
        one.expect("onUserOnline " + other.id() + " 0 ");
        other.expect("onUserOnline " + one.id() + " 0 ");
    }
    // The port a session request carried: its last field.
    static std::string requestPort(const std::string &line) {
        return line.substr(line.rfind('|') + 1);
    }

    std::unique_ptr<ServerProcess> server;
};

// Both can be reached: the requester says it does not listen, so the acceptor listens and
// the requester connects when the acceptance arrives.
TEST_F(PluginsAndGroups, SessionRequestToAReachableContactMakesTheAcceptorListen) {
    startServer();
    auto alice = client("alice");
    auto bob = client("bob");
    friendsOnline(*alice, *bob);

    alice->request("pluginrequest " + bob->id() + " echo_session a game of ping");
    const std::string request = bob->expect("onRecvMsg 6 " + alice->id() + " ");
    EXPECT_NE(request.find(" echo_session|a game of ping|"), std::string::npos) << request;
    EXPECT_EQ(requestPort(request), "0");
    bob->send("pluginaccept " + alice->id() + " echo_session 0");
    bob->expect("accepted echo_session");

    // The asking side's plug-in pings over the new session; the other's echoes.
    EXPECT_NE(alice->fixtureLogUntil(kEcho, "pong ").find("pong " + kPing + ";"),
              std::string::npos);
    EXPECT_NE(bob->fixtureLogUntil(kEcho, "ping ").find("ping " + kPing + ";"), std::string::npos);
    // The acceptance made no message at the requester.
    EXPECT_TRUE(alice->process.linesStartingWith("onRecvMsg 7 ").empty())
        << alice->process.transcript();
}

// The contact sits behind a proxy and cannot be called: the requester listens, and the
// acceptor connects to it through its proxy.
TEST_F(PluginsAndGroups, SessionRequestToAContactBehindAProxyMakesTheRequesterListen) {
    auto dante = ProxyDaemon::startDante("none", "danted_peers.conf.in");
    ASSERT_NE(dante, nullptr) << "dante did not start";
    startServer();
    auto alice = client("alice");
    auto bob = client("bob", {"--socks", "127.0.0.2:" + std::to_string(dante->port())});
    friendsOnline(*alice, *bob);

    alice->request("pluginrequest " + bob->id() + " echo_session over the proxy");
    const std::string request = bob->expect("onRecvMsg 6 " + alice->id() + " ");
    const std::string port = requestPort(request);
    ASSERT_NE(port, "0") << request;
    bob->send("pluginaccept " + alice->id() + " echo_session " + port);
    bob->expect("accepted echo_session");

    EXPECT_NE(alice->fixtureLogUntil(kEcho, "pong ").find("pong " + kPing + ";"),
              std::string::npos);
    EXPECT_NE(bob->fixtureLogUntil(kEcho, "ping ").find("ping " + kPing + ";"), std::string::npos);
}

// A group whose plug-in needs exactly two members gets its session when the second
// enters, hears the members' commands, and loses it when one leaves.
TEST_F(PluginsAndGroups, TwoMemberGroupIsMadeReadyFedAndReleased) {
    TempFolder folder;
    const std::string types = folder.path() + "/group-types";
    std::ofstream(types) << "pair\tDuel\t2\n";
    startServer({"--group-types", types});
    auto alice = client("alice");
    auto bob = client("bob");
    alice->login();
    bob->login();
    alice->expect("setGroupTypes 1 pair");
    bob->expect("setGroupTypes 1 pair");

    alice->request("groupcreate 0 duel secret");
    const std::string made = alice->expect("onCreateGroupReply ");
    const std::string id = made.substr(made.rfind(' ') + 1);
    ASSERT_NE(id, "0");
    alice->expect("joined " + id);
    bob->request("groupenter " + id + " secret 0");
    bob->expect("joined " + id);
    alice->expect("onMemberEntered " + id + " " + bob->id());

    // Alice's session came with Bob, who took the second slot; Bob's with his own entry.
    const std::string bobEntered = "enter 1 " + bob->id() + " bob;";
    EXPECT_NE(alice->fixtureLogUntil(kPair, bobEntered).find("create;" + bobEntered),
              std::string::npos);
    EXPECT_NE(bob->fixtureLogUntil(kPair, bobEntered).find("create;" + bobEntered),
              std::string::npos);

    // A group command from Bob reaches Alice's session: sub-command 0x4142 ("AB"), "hello".
    bob->acknowledged("groupcmd " + id + " 16706 68656c6c6f");
    alice->expect("onGroupCmd " + id);
    alice->fixtureLogUntil(kPair, "packet ABhello;");
    alice->request("groupstart " + id);
    alice->fixtureLogUntil(kPair, "start;");
    bob->fixtureLogUntil(kPair, "start;");

    // Bob leaves: his own session goes with his group, Alice's when he is gone.
    bob->send("groupleave " + id);
    bob->expect("left " + id);
    bob->fixtureLogUntil(kPair, "release;");
    alice->expect("onMemberExited " + id + " " + bob->id());
    const std::string bobLeft = "exit 1 " + bob->id() + " bob;release;";
    alice->fixtureLogUntil(kPair, bobLeft);
}

}  // namespace
