// Direct messages between whole clients: two headless client programs and the test
// server, each a process of its own. A message goes over a peer session when the
// receiver can be reached, and through the server otherwise; the server's request log
// tells which way it went.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/proxy_daemons.h"
#include "tests/support/server_process.h"
#include "tests/support/test_client.h"

namespace {

constexpr uint32_t kFirstDirectSeq = 0x10000;
// 127.0.0.1 and 127.0.0.2 as the server reports addresses.
const std::string kLoopback1 = "2130706433";
const std::string kLoopback2 = "2130706434";

class Client : public TestClient {
public:
    using TestClient::TestClient;

    // Sends a text message by the link's own choice of way; its sequence number.
    uint32_t message(const Client &to, const std::string &text) {
        return request("send " + to.id() + " " + text);
    }
};

class PeerMessages : public ::testing::Test {
protected:
    void SetUp() override {
        server = std::make_unique<ServerProcess>(TALVO_SERVER_PATH,
                                                 std::vector<std::string>{"--verbose"});
        ASSERT_TRUE(server->waitUntilListening()) << server->output();
    }
    std::unique_ptr<Client> client(const std::string &name, std::vector<std::string> args = {}) {
        auto made = std::make_unique<Client>(name, server->port(), std::move(args));
        made->registerAccount();
        return made;
    }
    // Both log in and become friends.
    void meet(Client &one, Client &other) {
        one.login();
        other.login();
        one.befriend(other);
    }
    // Messages the server relayed so far, once there are at least atLeast of them (or
    // the wait is over): its log line may come a moment after its acknowledgement.
    size_t relayedByServer(size_t atLeast = 0) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(TestClient::kWaitMs);
        for (;;) {
            const std::string log = server->output();
            size_t count = 0;
            for (size_t at = log.find(" SEND_MSG: "); at != std::string::npos;
                 at = log.find(" SEND_MSG: ", at + 1))
                ++count;
            if (count >= atLeast || std::chrono::steady_clock::now() > deadline) return count;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // Sender's message arrives at the receiver over the direct session, acknowledged by
    // the receiver, and the server never sees it.
    void expectDirect(Client &from, Client &to, const std::string &text) {
        const uint32_t seq = from.message(to, text);
        EXPECT_GE(seq, kFirstDirectSeq) << from.process.transcript();
        const std::string got = to.expect("onRecvMsg 0 " + from.id() + " 1 ");
        EXPECT_NE(got.find(" " + text), std::string::npos) << got;
        from.expect("ack " + std::to_string(seq));
        EXPECT_EQ(relayedByServer(), 0u) << server->output();
    }

    std::unique_ptr<ServerProcess> server;
};

TEST_F(PeerMessages, ContactAtItsOwnAddressGetsMessagesDirectly) {
    auto alice = client("alice");
    auto bob = client("bob");
    meet(*alice, *bob);
    alice->expect("onUserOnline " + bob->id() + " 0 " + kLoopback1 + " ");

    expectDirect(*alice, *bob, "hello over the peer session");
    // The session stands: the next one takes it too, and so does an answer.
    expectDirect(*alice, *bob, "and again");
    bob->expect("onUserOnline " + alice->id() + " 0 " + kLoopback1 + " ");
    expectDirect(*bob, *alice, "hi back");
}

TEST_F(PeerMessages, ContactWithoutAnAddressGetsThemThroughTheServer) {
    auto alice = client("alice");
    auto carol = client("carol");
    alice->login();
    // Carol is a friend who was never online: no address is known.
    alice->send("friend " + carol->id());
    alice->request("add " + carol->id());
    alice->expect("onAddFriendReply " + carol->id() + " 0");
    const uint32_t seq = alice->message(*carol, "kept for you");
    EXPECT_LT(seq, kFirstDirectSeq);
    alice->expect("ack " + std::to_string(seq));
    EXPECT_EQ(relayedByServer(1), 1u) << server->output();

    carol->login();
    const std::string got = carol->expect("onRecvMsg 0 " + alice->id() + " 3 ");
    EXPECT_NE(got.find(" kept for you"), std::string::npos) << got;
}

TEST_F(PeerMessages, FailedDirectSessionLeavesLaterMessagesOnTheServerPath) {
    auto alice = client("alice");
    auto bob = client("bob");
    meet(*alice, *bob);
    alice->expect("onUserOnline " + bob->id() + " 0 " + kLoopback1 + " ");

    // Bob vanishes without a word: the server still has him online at his address, but
    // nothing listens there any more.
    bob->process.kill();
    const uint32_t lost = alice->message(*bob, "nobody hears this");
    EXPECT_GE(lost, kFirstDirectSeq);
    // Once the refused connection has been noticed, the server carries the messages, and
    // keeps carrying them.
    uint32_t later = lost;
    for (int attempt = 0; attempt < 50 && later >= kFirstDirectSeq; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        later = alice->message(*bob, "through the server");
    }
    ASSERT_LT(later, kFirstDirectSeq) << alice->process.transcript();
    const uint32_t last = alice->message(*bob, "still through the server");
    EXPECT_LT(last, kFirstDirectSeq);
    alice->expect("ack " + std::to_string(later));
    alice->expect("ack " + std::to_string(last));
    EXPECT_EQ(relayedByServer(2), 2u) << server->output();
}

TEST_F(PeerMessages, ClientBehindAProxyCannotBeCalledDirectly) {
    auto dante = ProxyDaemon::startDante("none", "danted_peers.conf.in");
    ASSERT_NE(dante, nullptr) << "dante did not start";
    auto alice = client("alice");
    auto bob = client("bob", {"--socks", "127.0.0.2:" + std::to_string(dante->port())});
    meet(*alice, *bob);
    alice->expect("onUserOnline " + bob->id() + " 0 " + kLoopback2 + " ");

    // Bob's own address is not the one the server sees: his messages take the server.
    const uint32_t seq = alice->message(*bob, "through the server");
    EXPECT_LT(seq, kFirstDirectSeq);
    const std::string got = bob->expect("onRecvMsg 0 " + alice->id() + " 3 ");
    EXPECT_NE(got.find(" through the server"), std::string::npos) << got;
    EXPECT_EQ(relayedByServer(1), 1u) << server->output();
}

class PeerMessagesThroughSocks : public PeerMessages,
                                 public ::testing::WithParamInterface<std::string> {};

TEST_P(PeerMessagesThroughSocks, ClientBehindTheProxyReachesItsContactThroughIt) {
    const std::string method = GetParam();
    std::unique_ptr<SystemAccount> account;
    if (method == "username") {
        account = std::make_unique<SystemAccount>("talvopeer", "socks-pw");
        ASSERT_TRUE(account->ok()) << "cannot make a system account for the proxy";
    }
    auto dante = ProxyDaemon::startDante(method, "danted_peers.conf.in");
    ASSERT_NE(dante, nullptr) << "dante did not start";
    std::vector<std::string> proxyArgs = {"--socks", "127.0.0.2:" + std::to_string(dante->port())};
    if (account) {
        proxyArgs.insert(proxyArgs.end(),
                         {"--socks-user", account->name(), "--socks-password", "socks-pw"});
    }

    auto alice = client("alice");
    auto bob = client("bob", proxyArgs);
    alice->login();
    // The server sees Bob at the proxy's address.
    EXPECT_EQ(bob->login(), kLoopback2) << dante->output();
    alice->befriend(*bob);
    bob->expect("onUserOnline " + alice->id() + " 0 " + kLoopback1 + " ");
    alice->expect("onUserOnline " + bob->id() + " 0 " + kLoopback2 + " ");

    // Alice reported her own address: Bob reaches her through his proxy, which calls
    // from the address the server knows him by, and her answer takes the same session.
    const uint32_t direct = bob->message(*alice, "through the proxy");
    EXPECT_EQ(direct, 0xFFFFFFFEu) << "the first direct message of Bob's process";
    alice->expect("onRecvMsg 0 " + bob->id() + " 1 ");
    bob->expect("ack " + std::to_string(direct));
    const uint32_t answer = alice->message(*bob, "back the same way");
    EXPECT_GE(answer, kFirstDirectSeq);
    bob->expect("onRecvMsg 0 " + alice->id() + " 1 ");
    alice->expect("ack " + std::to_string(answer));
    EXPECT_EQ(relayedByServer(), 0u) << server->output();
}

INSTANTIATE_TEST_SUITE_P(Methods, PeerMessagesThroughSocks,
                         ::testing::Values(std::string("none"), std::string("username")));

}  // namespace
