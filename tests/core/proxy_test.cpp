/*
 * Drives the SOCKS5 and HTTP CONNECT clients against a scripted proxy on loopback, byte by byte.
 * Each test starts a client, reads what it sent with expect, answers with reply, and pumps the
 * event loop until the listener records an outcome. SOCKS tests follow the greeting, the optional
 * username and password step and the UDP associate step, including replies that arrive in pieces
 * or are malformed. HTTP tests cover the CONNECT request, the status line, the length-prefixed
 * frames after it and the reply log, whose size and mode are bounded.
 */
#include "core/proxy.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/packet.h"
#include "core/records.h"
#include "tests/support/event_loop.h"
#include "tests/support/fake_proxy.h"
#include "tests/support/fake_resolver.h"
#include "tests/support/proxy_at.h"
#include "tests/support/temp_folder.h"

namespace {

using Bytes = std::string;

// onPacket runs inside the delivery callback, letting a test act while the client is still handing
// out frames.
struct Outcomes final : ProxyListener {
    void onEstablished(bool ok) override { established.push_back(ok); }
    bool onPacketReceived(UdpInPacket &packet) override {
        packets.emplace_back(reinterpret_cast<const char *>(packet.getData()), packet.getLength());
        if (onPacket) onPacket();
        return true;
    }
    std::vector<bool> established;
    std::vector<Bytes> packets;
    std::function<void()> onPacket;
};

// Builds raw bytes from small integers, so protocol messages read as numbers.
Bytes bytes(std::initializer_list<int> values) {
    Bytes out;
    for (int value : values) out += static_cast<char>(value);
    return out;
}

class ProxyTest : public ::testing::Test {
protected:
    void SetUp() override { startEventLoop(); }
    void TearDown() override { closeAllSockets(); }

    FakeProxy proxy;
    Outcomes outcomes;
};

// ---------------------------------------------------------------------------------
// SOCKS5

class SocksTest : public ProxyTest {
protected:
    // The fixture's client reports into the shared outcomes; tests that need a fresh client build
    // their own.
    SocksTest() { socks.setListener(&outcomes); }
    SocksProxy socks;
};

// Greeting {5,1,0} is version 5, one method offered, method 0 (none). With -1 as the UDP handle
// the client stops once the proxy picks a method, so success comes without an associate step and
// the step is kDone.
TEST_F(SocksTest, TestModeSucceedsRightAfterTheGreetingWithoutAuthentication) {
    ASSERT_TRUE(socks.start(proxyAt(proxy.port()), -1));
    EXPECT_EQ(proxy.expect(3), bytes({5, 1, 0}));
    proxy.reply(bytes({5, 0}));
    ASSERT_TRUE(pumpUntil([&] { return !outcomes.established.empty(); }));
    EXPECT_EQ(outcomes.established, std::vector<bool>{true});
    EXPECT_EQ(socks.step(), SocksProxy::kDone);
    EXPECT_EQ(socks.failure(), ProxyFailure::None);
}

// With a user name only method 2 is offered. The auth message is version 1 then the
// length-prefixed user and password: 1+1+4+1+6 = 13 bytes, and success waits for status 0.
TEST_F(SocksTest, TestModeSucceedsRightAfterTheAuthentication) {
    ASSERT_TRUE(socks.start(proxyAt(proxy.port(), "user", "secret"), -1));
    EXPECT_EQ(proxy.expect(3), bytes({5, 1, 2}));
    proxy.reply(bytes({5, 2}));
    EXPECT_EQ(proxy.expect(13), bytes({1, 4}) + "user" + bytes({6}) + "secret");
    EXPECT_TRUE(outcomes.established.empty());
    proxy.reply(bytes({1, 0}));
    ASSERT_TRUE(pumpUntil([&] { return !outcomes.established.empty(); }));
    EXPECT_EQ(outcomes.established, std::vector<bool>{true});
}

// An anonymous record offers only method 0; if the proxy picks method 2 anyway, an empty user and
// password go out, and the stored password is not sent.
TEST_F(SocksTest, AuthenticationAskedOfAnAnonymousRecordSendsEmptyTexts) {
    ASSERT_TRUE(socks.start(proxyAt(proxy.port(), "", "ignored"), -1));
    EXPECT_EQ(proxy.expect(3), bytes({5, 1, 0}));
    proxy.reply(bytes({5, 2}));
    EXPECT_EQ(proxy.expect(3), bytes({1, 0, 0}));
}

// The associate request is version 5, command 3, reserved 0, IPv4 type, then the UDP socket's own
// address and port, which the client binds first. Reply port 0x1F40 is 8000; an all-zero relay
// address means the proxy's own address.
TEST_F(SocksTest, AssociateCarriesTheUdpAddressAndPointsTheSocketAtTheRelay) {
    struct Case {
        const char *name;
        Bytes relayAddress;
        const char *expectedPeer;
    };
    const Case cases[] = {
        {"relay address given", bytes({127, 0, 0, 7}), "127.0.0.7"},
        {"all zeros means the proxy itself", bytes({0, 0, 0, 0}), "127.0.0.1"},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        FakeProxy fake;
        Outcomes heard;
        SocksProxy client;
        client.setListener(&heard);
        const int udp = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        ASSERT_TRUE(client.start(proxyAt(fake.port()), udp));
        fake.expect(3);
        fake.reply(bytes({5, 0}));

        const Bytes request = fake.expect(10);
        sockaddr_in own{};
        socklen_t length = sizeof own;
        getsockname(udp, reinterpret_cast<sockaddr *>(&own), &length);
        ASSERT_NE(own.sin_port, 0) << "the UDP socket was bound";
        Bytes expected = bytes({5, 3, 0, 1});
        expected.append(reinterpret_cast<const char *>(&own.sin_addr.s_addr), 4);
        expected.append(reinterpret_cast<const char *>(&own.sin_port), 2);
        EXPECT_EQ(request, expected);
        EXPECT_TRUE(heard.established.empty());

        fake.reply(bytes({5, 0, 0, 1}) + each.relayAddress + bytes({0x1F, 0x40}));
        ASSERT_TRUE(pumpUntil([&] { return !heard.established.empty(); }));
        EXPECT_EQ(heard.established, std::vector<bool>{true});
        sockaddr_in peer{};
        length = sizeof peer;
        // The UDP socket ends connected to the relay, which getpeername shows.
        ASSERT_EQ(getpeername(udp, reinterpret_cast<sockaddr *>(&peer), &length), 0);
        char text[INET_ADDRSTRLEN];
        EXPECT_STREQ(inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text), each.expectedPeer);
        EXPECT_EQ(ntohs(peer.sin_port), 8000);
        close(udp);
    }
}

// Each bad reply gives one false, the named failure, a closed control connection and socket()
// returning -1.
TEST_F(SocksTest, ReplyThatDoesNotMatchItsStepFailsOnceAndClosesTheConnection) {
    struct Case {
        const char *name;
        Bytes firstReply;
        size_t nextMessage;  // bytes the client sends after the first reply, 0: none
        Bytes secondReply;
        ProxyFailure failure;
    };
    // Sizes of what the client sends next: auth is 1+1+4 ("user")+1+2 ("pw") = 9 bytes, associate
    // 4 header bytes + 4 address + 2 port = 10.
    const size_t auth = 1 + 1 + 4 + 1 + 2, associate = 10;
    // Replies must have exactly their expected length: a 3-byte greeting answer or an 11-byte
    // associate answer is refused, and only address type 1 is taken for the relay.
    const Case cases[] = {
        {"no acceptable method", bytes({5, 0xFF}), 0, "", ProxyFailure::MethodRefused},
        {"greeting reply too long", bytes({5, 0, 0}), 0, "", ProxyFailure::MethodRefused},
        {"wrong version", bytes({4, 0}), 0, "", ProxyFailure::MethodRefused},
        {"wrong password", bytes({5, 2}), auth, bytes({1, 1}), ProxyFailure::AuthRefused},
        {"associate refused", bytes({5, 0}), associate, bytes({5, 1, 0, 1, 0, 0, 0, 0, 0, 0}),
         ProxyFailure::RelayRefused},
        {"relay of another address type", bytes({5, 0}), associate,
         bytes({5, 0, 0, 3, 0, 0, 0, 0, 0, 0}), ProxyFailure::RelayRefused},
        {"associate reply too long", bytes({5, 0}), associate,
         bytes({5, 0, 0, 1, 127, 0, 0, 1, 0, 0, 0}), ProxyFailure::RelayRefused},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        FakeProxy fake;
        Outcomes heard;
        SocksProxy client;
        client.setListener(&heard);
        const int udp = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        ASSERT_TRUE(client.start(proxyAt(fake.port(), "user", "pw"), udp));
        fake.expect(3);
        fake.reply(each.firstReply);
        // Cases that fail at the greeting send no second message.
        if (each.nextMessage) {
            EXPECT_EQ(fake.expect(each.nextMessage).size(), each.nextMessage);
            EXPECT_TRUE(heard.established.empty());
            fake.reply(each.secondReply);
        }
        ASSERT_TRUE(pumpUntil([&] { return !heard.established.empty(); }));
        EXPECT_TRUE(fake.clientClosed());
        EXPECT_EQ(heard.established, std::vector<bool>{false});
        EXPECT_EQ(client.failure(), each.failure);
        EXPECT_EQ(client.socket(), -1);
        close(udp);
    }
}

// The control connection is a stream: a proxy's reply may arrive in pieces.
TEST_F(SocksTest, RepliesSplitOverSeveralReadsAreReadWhole) {
    const int udp = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_TRUE(socks.start(proxyAt(proxy.port(), "user", "pw"), udp));
    proxy.expect(3);
    const Bytes replies[] = {bytes({5}), bytes({2})};
    for (const Bytes &piece : replies) {
        proxy.reply(piece);
        pumpFor(20);
    }
    EXPECT_EQ(proxy.expect(9), bytes({1, 4}) + "user" + bytes({2}) + "pw");
    proxy.reply(bytes({1}));
    pumpFor(20);
    proxy.reply(bytes({0}));
    EXPECT_EQ(proxy.expect(10).substr(0, 4), bytes({5, 3, 0, 1}));
    for (const Bytes &piece : {bytes({5, 0, 0}), bytes({1, 127, 0, 0}), bytes({7, 0x1F, 0x40})}) {
        EXPECT_TRUE(outcomes.established.empty());
        proxy.reply(piece);
        pumpFor(20);
    }
    ASSERT_TRUE(pumpUntil([&] { return !outcomes.established.empty(); }));
    EXPECT_EQ(outcomes.established, std::vector<bool>{true});
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    ASSERT_EQ(getpeername(udp, reinterpret_cast<sockaddr *>(&peer), &length), 0);
    EXPECT_EQ(ntohl(peer.sin_addr.s_addr), 0x7F000007u);
    EXPECT_EQ(ntohs(peer.sin_port), 8000);
    close(udp);
}

// Once the proxy hangs up, a second report, false, follows the first true.
TEST_F(SocksTest, LosingTheControlConnectionAfterSuccessIsReported) {
    ASSERT_TRUE(socks.start(proxyAt(proxy.port()), -1));
    proxy.expect(3);
    proxy.reply(bytes({5, 0}));
    ASSERT_TRUE(pumpUntil([&] { return outcomes.established.size() == 1; }));
    proxy.hangUp();
    ASSERT_TRUE(pumpUntil([&] { return outcomes.established.size() == 2; }));
    pumpFor(30);
    EXPECT_EQ(outcomes.established, (std::vector<bool>{true, false}));
    EXPECT_EQ(socks.failure(), ProxyFailure::ConnectionLost);
}

// A length over 255 cannot fit the one-byte length field, so start returns false, the listener
// hears false at once and no connection is made.
TEST_F(SocksTest, CredentialsLongerThan255BytesAreRefusedBeforeConnecting) {
    for (const auto &[user, passwd] : {std::pair{std::string(256, 'u'), std::string("pw")},
                                       std::pair{std::string("user"), std::string(256, 'p')}}) {
        Outcomes heard;
        SocksProxy client;
        client.setListener(&heard);
        EXPECT_FALSE(client.start(proxyAt(proxy.port(), user, passwd), -1));
        EXPECT_EQ(heard.established, std::vector<bool>{false});
        EXPECT_EQ(client.failure(), ProxyFailure::CredentialsTooLong);
    }
    // The pump gives any connection time to be accepted before the check.
    pumpFor(30);
    EXPECT_FALSE(proxy.accepted()) << "nothing was sent to the proxy";

    Outcomes heard;
    SocksProxy client;
    client.setListener(&heard);
    EXPECT_TRUE(
        client.start(proxyAt(proxy.port(), std::string(255, 'u'), std::string(255, 'p')), -1));
    proxy.expect(3);
    proxy.reply(bytes({5, 2}));
    // 513 bytes: version, user length at index 1, 255 user bytes, password length at index 1+1+255
    // = 257, then the password.
    const Bytes auth = proxy.expect(1 + 1 + 255 + 1 + 255);
    EXPECT_EQ(uint8_t(auth[1]), 255);
    EXPECT_EQ(uint8_t(auth[257]), 255);
}

TEST_F(SocksTest, ProxyDownOrUnknownFailsOnce) {
    // The destroyed FakeProxy leaves a closed port, so the refusal only shows as the loop runs,
    // and start's result is not checked.
    uint16_t closedPort;
    {
        FakeProxy gone;
        closedPort = gone.port();
    }
    socks.start(proxyAt(closedPort), -1);
    ASSERT_TRUE(pumpUntil([&] { return !outcomes.established.empty(); }));
    pumpFor(30);
    EXPECT_EQ(outcomes.established, std::vector<bool>{false});
    EXPECT_EQ(socks.failure(), ProxyFailure::ConnectFailed);

    // A host name goes through the resolver; an unknown one fails inside start with HostNotFound
    // after exactly one lookup.
    FakeResolver resolver;
    Outcomes heard;
    SocksProxy unknown;
    unknown.setListener(&heard);
    ProxyInfo named = proxyAt(1080);
    named.host = "proxy.invalid";
    EXPECT_FALSE(unknown.start(named, -1));
    EXPECT_EQ(heard.established, std::vector<bool>{false});
    EXPECT_EQ(unknown.failure(), ProxyFailure::HostNotFound);
    EXPECT_EQ(resolver.asked, std::vector<std::string>{"proxy.invalid"});
}

// A second start closes the first control connection, and the first proxy's later reply produces
// no outcome.
TEST_F(SocksTest, StartingAgainDropsThePreviousConnection) {
    ASSERT_TRUE(socks.start(proxyAt(proxy.port()), -1));
    proxy.expect(3);
    FakeProxy second;
    ASSERT_TRUE(socks.start(proxyAt(second.port()), -1));
    EXPECT_TRUE(proxy.clientClosed());
    second.expect(3);
    proxy.reply(bytes({5, 0}));
    pumpFor(30);
    EXPECT_TRUE(outcomes.established.empty()) << "the old proxy is not listened to";
}

// ---------------------------------------------------------------------------------
// HTTP

class HttpTest : public ProxyTest {
protected:
    // Logs go to this fixture's temp folder; the destructor clears the folder setting so later
    // tests write no log.
    HttpTest() {
        http.setListener(&outcomes);
        setProxyLogFolder(logFolder.path());
    }
    ~HttpTest() override { setProxyLogFolder(""); }

    std::string log() const {
        std::ifstream in(logFolder.path() + "/zynet-http.log");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Opens a tunnel through the fake proxy for tests that begin from an established state.
    void open() {
        ASSERT_TRUE(http.start("server.example", proxyAt(proxy.port())));
        proxy.expectRequest();
        proxy.reply("HTTP/1.0 200 Connection established\r\n\r\n");
        ASSERT_TRUE(pumpUntil([&] { return !outcomes.established.empty(); }));
        ASSERT_EQ(outcomes.established, std::vector<bool>{true});
    }
    // Two-byte big-endian length, then that many fill bytes: frame(20, 'a') is 0x00 0x14 followed
    // by 20 'a's.
    static Bytes frame(size_t length, char fill) {
        return bytes({int(length >> 8), int(length & 0xFF)}) + Bytes(length, fill);
    }

    TempFolder logFolder;
    HttpProxy http;
};

// The request always asks for port 443 over HTTP/1.0; Proxy-authorization carries Basic and the
// base64 of user:pass only when a user name is set, so a password alone adds nothing.
TEST_F(HttpTest, ConnectRequestAsksForPort443WithBasicAuthorisationOnlyWithAUserName) {
    struct Case {
        const char *user;
        const char *passwd;
        const char *request;
    };
    const Case cases[] = {
        {"user", "pass",
         "CONNECT server.example:443 HTTP/1.0\r\nUser-agent: Zynet\r\n"
         "Proxy-authorization: Basic dXNlcjpwYXNz\r\n\r\n"},
        {"", "pass", "CONNECT server.example:443 HTTP/1.0\r\nUser-agent: Zynet\r\n\r\n"},
    };
    for (const Case &each : cases) {
        FakeProxy fake;
        HttpProxy client;
        ASSERT_TRUE(client.start("server.example", proxyAt(fake.port(), each.user, each.passwd)));
        EXPECT_EQ(fake.expectRequest(), each.request);
    }
}

// Only a 200 status opens. 407, 401 and an unparsable line each close the connection, leave the
// step at kConnectSent and give TunnelRefused, and every reply is logged followed by two newlines.
TEST_F(HttpTest, StatusDecidesAndEveryReplyIsLoggedWithoutTheRequest) {
    struct Case {
        const char *reply;
        bool opens;
    };
    const Case cases[] = {
        {"HTTP/1.0 200 Connection established\r\nProxy-agent: test\r\n\r\n", true},
        {"HTTP/1.0 407 Proxy Authentication Required\r\n\r\n", false},
        {"HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\n\r\n", false},
        {"garbage\r\n\r\n", false},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.reply);
        FakeProxy fake;
        Outcomes heard;
        HttpProxy client;
        client.setListener(&heard);
        ASSERT_TRUE(client.start("server.example", proxyAt(fake.port(), "user", "secretpw")));
        fake.expectRequest();
        fake.reply(each.reply);
        ASSERT_TRUE(pumpUntil([&] { return !heard.established.empty(); }));
        pumpFor(20);
        EXPECT_EQ(heard.established, std::vector<bool>{each.opens});
        EXPECT_EQ(client.step(), each.opens ? HttpProxy::kOpen : HttpProxy::kConnectSent);
        if (!each.opens) {
            EXPECT_TRUE(fake.clientClosed());
            EXPECT_EQ(client.failure(), ProxyFailure::TunnelRefused);
        }
        EXPECT_NE(log().find(std::string(each.reply) + "\n\n"), std::string::npos);
    }
    // Neither the CONNECT line nor the encoded credentials reach the log.
    EXPECT_EQ(log().find("CONNECT"), std::string::npos);
    EXPECT_EQ(log().find(base64Encode("user:secretpw", 13)), std::string::npos);
}

// Headers split across reads open nothing until the blank line; frame bytes in the same read as
// that blank line are still delivered.
TEST_F(HttpTest, ReplyInPiecesOpensOnceItsEmptyLineArrivesAndFramesAfterItCount) {
    ASSERT_TRUE(http.start("server.example", proxyAt(proxy.port())));
    proxy.expectRequest();
    proxy.reply("HTTP/1.0 200 Connection established\r\n");
    pumpFor(50);
    EXPECT_TRUE(outcomes.established.empty());
    proxy.reply("Proxy-agent: test\r\n\r\n" + frame(20, 'a'));
    ASSERT_TRUE(pumpUntil([&] { return outcomes.packets.size() == 1; }));
    EXPECT_EQ(outcomes.established, std::vector<bool>{true});
    EXPECT_EQ(outcomes.packets[0], Bytes(20, 'a'));
}

// On the wire the frames take 22+21+32+42 = 117 bytes. The first 107 hold a, b and c whole plus 32
// bytes of d. The 19-byte b is dropped as too short, so a and c arrive, and d arrives once its
// last 10 bytes do.
TEST_F(HttpTest, FramesAreSplitShortOnesSkippedAndPartialOnesKept) {
    open();
    const Bytes stream = frame(20, 'a') + frame(19, 'b') + frame(30, 'c') + frame(40, 'd');
    proxy.reply(stream.substr(0, stream.size() - 10));
    ASSERT_TRUE(pumpUntil([&] { return outcomes.packets.size() == 2; }));
    pumpFor(30);
    EXPECT_EQ(outcomes.packets, (std::vector<Bytes>{Bytes(20, 'a'), Bytes(30, 'c')}));
    proxy.reply(stream.substr(stream.size() - 10));
    ASSERT_TRUE(pumpUntil([&] { return outcomes.packets.size() == 3; }));
    EXPECT_EQ(outcomes.packets[2], Bytes(40, 'd'));
}

// Restarting from inside the callback tears the tunnel down, and the client must stop delivering:
// the second frame of the same read is never handed out.
TEST_F(HttpTest, ListenerMayCloseTheTunnelWhileFramesAreBeingHandedOut) {
    open();
    outcomes.onPacket = [&] { http.start("server.example", proxyAt(1)); };
    proxy.reply(frame(20, 'a') + frame(20, 'b'));
    ASSERT_TRUE(pumpUntil([&] { return !outcomes.packets.empty(); }));
    pumpFor(30);
    EXPECT_EQ(outcomes.packets.size(), 1u);
}

// The tunnel ends in two ways: the proxy hangs up, or a frame announces 5000 bytes, more than the
// client will hold. Either adds one false and no packet.
TEST_F(HttpTest, TunnelEndsWhenTheProxyClosesOrAFrameCanNeverFit) {
    open();
    proxy.hangUp();
    ASSERT_TRUE(pumpUntil([&] { return outcomes.established.size() == 2; }));
    EXPECT_EQ(outcomes.established.back(), false);

    FakeProxy fake;
    Outcomes heard;
    HttpProxy client;
    client.setListener(&heard);
    ASSERT_TRUE(client.start("server.example", proxyAt(fake.port())));
    fake.expectRequest();
    fake.reply("HTTP/1.0 200 OK\r\n\r\n");
    ASSERT_TRUE(pumpUntil([&] { return heard.established.size() == 1; }));
    fake.reply(frame(5000, 'x'));
    ASSERT_TRUE(pumpUntil([&] { return heard.established.size() == 2; }));
    EXPECT_EQ(heard.established, (std::vector<bool>{true, false}));
    EXPECT_TRUE(heard.packets.empty());
}

TEST_F(HttpTest, NothingIsLoggedWithoutAFolder) {
    // An empty folder turns logging off, so no log file is made.
    setProxyLogFolder("");
    open();
    EXPECT_EQ(log(), "");
}

// Whatever mode an older log had, the written one ends at 0600 and at most 64 KiB. A small log is
// appended to, while one 10 bytes short of 64 KiB is started over and no longer begins with the
// old text.
TEST_F(HttpTest, LogIsPrivateAndStartsAfreshInsteadOfGrowingWithoutEnd) {
    const std::string path = logFolder.path() + "/zynet-http.log";
    struct Case {
        const char *name;
        size_t oldSize;  // 0: no log yet
        bool oldKept;
    } cases[] = {{"new", 0, true}, {"small", 1000, true}, {"full", 64 * 1024 - 10, false}};
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        ::unlink(path.c_str());
        // Each case starts with no log; a nonzero size first writes an old log of that many bytes.
        const std::string old(each.oldSize, 'o');
        if (each.oldSize > 0) {
            std::ofstream(path) << old;
            ::chmod(path.c_str(), 0644);
        }
        HttpProxy client;
        Outcomes heard;
        client.setListener(&heard);
        FakeProxy fake;
        ASSERT_TRUE(client.start("server.example", proxyAt(fake.port())));
        fake.expectRequest();
        fake.reply("HTTP/1.0 200 OK\r\n\r\n");
        ASSERT_TRUE(pumpUntil([&] { return !heard.established.empty(); }));
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        EXPECT_LE(info.st_size, 64 * 1024);
        const std::string text = log();
        EXPECT_TRUE(text.ends_with("HTTP/1.0 200 OK\r\n\r\n\n\n"));
        EXPECT_EQ(text.starts_with(old + "HTTP"), each.oldKept);
    }
}

// Each 3-byte group makes 4 characters, and 1 or 2 leftover bytes pad with "==" or "=". The 4-byte
// case has one whole group and one leftover byte, giving 8 characters that end in "==".
TEST(Base64Test, GroupsOfOneTwoAndThreeBytesPadToFourCharacters) {
    EXPECT_EQ(base64Encode("", 0), "");
    EXPECT_EQ(base64Encode("M", 1), "TQ==");
    EXPECT_EQ(base64Encode("Ma", 2), "TWE=");
    EXPECT_EQ(base64Encode("Man", 3), "TWFu");
    EXPECT_EQ(base64Encode("\xFF\xFE\xFD\x00", 4), "//79AA==");
    EXPECT_EQ(base64Encode("user:pass", 9), "dXNlcjpwYXNz");
}

}  // namespace
