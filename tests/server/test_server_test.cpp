// The test server's protocol logic, driven datagram by datagram without sockets.

#include "server/test_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/des.h"
#include "core/packet.h"
#include "core/udp_protocol.h"
#include "tests/support/fake_clock.h"
#include "tests/support/scripted_random.h"

namespace {

// One datagram the server handed to its sender, with the address it was meant for.
struct Sent {
    std::vector<uint8_t> bytes;
    sockaddr_in to;
};

// Captures every outgoing datagram in place of a socket. Tests read replies from sent.back() and
// clear sent between steps so that counts cover only their own step.
class RecordingSender : public DatagramSender {
public:
    void sendTo(const uint8_t *data, size_t length, const sockaddr_in &to) override {
        sent.push_back({std::vector<uint8_t>(data, data + length), to});
    }
    std::vector<Sent> sent;
};

// Builds an IPv4 address from dotted text and a host-order port. The port is stored in network
// order, as sockaddr_in requires.
sockaddr_in addressOf(const char *ip, uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    inet_pton(AF_INET, ip, &address.sin_addr);
    return address;
}

// What a client puts on the wire: header, body, and the body encrypted with the
// password for every command but registration and login.
std::vector<uint8_t> request(uint32_t uin, uint32_t session, uint16_t cmd, uint16_t seq,
                             const std::function<void(OutPacket &)> &body = {},
                             const char *password = nullptr) {
    // Header in order: version, a zero word, uin, session, command, seq and a zero final field, 20
    // bytes in all. The body follows at byte 20.
    UdpOutPacket packet;
    packet.writeU16(UDP_VERSION).writeU32(0).writeU32(uin).writeU32(session);
    packet.writeU16(cmd).writeU16(seq).writeU16(0);
    if (body) body(packet);
    // desSetPasswordKey sets the key from the password before the body is encrypted, and a failed
    // encryption counts as a test failure. Without a password the body goes out as written.
    if (password) {
        ScriptedRandom random(5);
        desSetPasswordKey(password);
        EXPECT_TRUE(packet.encrypt(random));
    }
    return std::vector<uint8_t>(packet.getData(), packet.getData() + packet.getLength());
}

class TestServerTest : public ::testing::Test {
protected:
    static constexpr uint32_t kSession = 4660;

    // The server refers to the fixture's account store, sender and clock. Tests therefore inspect
    // accounts, read replies and move time directly. Derived fixtures pass a different
    // ServerConfig through this constructor.
    explicit TestServerTest(ServerConfig config = {})
        : server{accounts, sender, clock, false, std::move(config)} {}

    const sockaddr_in client = addressOf("127.0.0.1", 40000);

    void deliver(const std::vector<uint8_t> &bytes, const sockaddr_in &from) {
        server.onDatagram(bytes.data(), bytes.size(), from);
    }
    void deliver(const std::vector<uint8_t> &bytes) { deliver(bytes, client); }

    // Registers "secret" and returns the new number.
    uint32_t registerUser(const char *password = "secret", uint32_t session = 99) {
        // Body: password, a profile whose nick is "nick", then a byte. The server stores that byte
        // as the account's authMode (1 in, 1 stored, as the reply test checks).
        deliver(request(0, session, UDP_NEW_UIN, 1, [&](OutPacket &out) {
            out.writeString(password);
            InfoBlock info;
            info.nick = "nick";
            info.write(out);
            out.writeU8(0);
        }));
        // The reply body starts with the granted number, which is 0 when refused. sent is cleared
        // so that later checks count only their own replies.
        UdpInPacket reply(sender.sent.back().bytes.data(), sender.sent.back().bytes.size());
        uint32_t uin = 0;
        reply.readU32(uin);
        sender.sent.clear();
        return uin;
    }

    void loginRequest(uint32_t uin, const char *password, uint16_t seq = 1,
                      uint32_t session = kSession, const sockaddr_in *from = nullptr) {
        deliver(request(uin, session, UDP_LOGIN, seq,
                        [&](OutPacket &out) {
                            out.writeString(password).writeU32(0).writeU16(1);
                            out.writeU32(0x0A000001).writeU16(5000);
                        }),
                from ? *from : client);
    }

    // Parses the most recent datagram. Precondition: at least one datagram has been sent since the
    // last clear.
    UdpInPacket lastSent() const {
        return UdpInPacket(sender.sent.back().bytes.data(), sender.sent.back().bytes.size());
    }

    AccountStore accounts;
    RecordingSender sender;
    FakeClock clock;
    // Declared after the store, sender and clock, so those exist before the server is built from
    // them and outlive it.
    TestServer server;
};

// Numbers start at 10001 and rise by one. The second call uses session 100, so it is not answered
// as a repeat of the first on session 99.
TEST_F(TestServerTest, RegistrationGivesConsecutiveNumbersAndStoresTheProfile) {
    EXPECT_EQ(registerUser("one"), 10001u);
    EXPECT_EQ(registerUser("two", 100), 10002u);
    ASSERT_NE(accounts.find(10002), nullptr);
    EXPECT_EQ(accounts.find(10002)->password, "two");
    EXPECT_EQ(accounts.find(10002)->info.nick, "nick");
}

TEST_F(TestServerTest, RegistrationReplyAnswersTheRequestInItsSession) {
    // seq 513 must come back as the reply's ackseq, which is how a reply names the request it
    // answers. The reply also carries its own nonzero seq and the request's session 77.
    deliver(request(0, 77, UDP_NEW_UIN, 513, [](OutPacket &out) {
        out.writeString("pw");
        InfoBlock().write(out);
        out.writeU8(1);
    }));
    ASSERT_EQ(sender.sent.size(), 1u);
    UdpInPacket reply = lastSent();
    EXPECT_EQ(reply.version, 1);
    EXPECT_EQ(reply.sessionId, 77u);
    EXPECT_EQ(reply.cmd, UDP_NEW_UIN);
    EXPECT_NE(reply.seq, 0);
    EXPECT_EQ(reply.ackseq, 513);
    uint32_t uin = 0;
    // domain starts as "x", so the check proves that readString replaced it with the empty domain.
    std::string domain = "x";
    reply.readU32(uin).readString(domain);
    EXPECT_EQ(uin, 10001u);
    EXPECT_EQ(domain, "");
    EXPECT_EQ(accounts.find(10001)->authMode, 1);
}

TEST_F(TestServerTest, RepeatedRegistrationResendsTheSameAnswerAndMakesOneAccount) {
    auto bytes = request(0, 77, UDP_NEW_UIN, 9, [](OutPacket &out) {
        out.writeString("pw");
        InfoBlock().write(out);
        out.writeU8(0);
    });
    // Identical bytes twice: the second delivery gets a byte-identical reply, and no second
    // account is made.
    deliver(bytes);
    deliver(bytes);
    ASSERT_EQ(sender.sent.size(), 2u);
    EXPECT_EQ(sender.sent[0].bytes, sender.sent[1].bytes);
    EXPECT_EQ(accounts.size(), 1u);
}

// A flood of registrations is bounded per second: the rest get number 0, which the
// registration wizard shows as a server error, and the next second takes new ones.
TEST_F(TestServerTest, RegistrationsBeyondTheSecondsShareGetNumberZero) {
    // The limit comes from ServerConfig's default rather than a fixed number. With a limit of N,
    // numbers 10001 to 10000+N are granted and the next two get 0. Refused registrations use up no
    // number, so after one second the next gets 10001+N; for a limit of 100 that is 10101.
    const unsigned limit = ServerConfig{}.maxRegistrationsPerSecond;
    for (unsigned i = 0; i < limit; ++i) ASSERT_NE(registerUser("pw", 1000 + i), 0u) << i;
    EXPECT_EQ(registerUser("pw", 5000), 0u);
    EXPECT_EQ(registerUser("pw", 5001), 0u);
    EXPECT_EQ(accounts.size(), limit);
    clock.advance(1);
    EXPECT_EQ(registerUser("pw", 5002), 10001u + limit);
}

TEST_F(TestServerTest, LoginAnswersWithTheErrorTheWizardTellsApart) {
    uint32_t uin = registerUser("secret");
    struct Case {
        uint32_t uin;
        const char *password;
        uint8_t error;
    } cases[] = {{uin, "secret", LOGIN_OK},
                 {uin, "Secret", LOGIN_WRONG_PASSWORD},
                 {uin + 1, "secret", LOGIN_UNKNOWN_UIN}};
    // Each case logs in on its own session, all with seq 7, so no earlier answer is replayed as a
    // repeat.
    uint32_t session = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.password);
        sender.sent.clear();
        loginRequest(c.uin, c.password, 7, session++);
        ASSERT_EQ(sender.sent.size(), 1u);
        UdpInPacket reply = lastSent();
        EXPECT_EQ(reply.cmd, UDP_LOGIN);
        EXPECT_EQ(reply.ackseq, 7);
        // error starts at 99, so a reply too short to fill it cannot pass as LOGIN_OK.
        uint8_t error = 99;
        uint32_t address = 0, online = 0;
        reply.readU8(error).readU32(address).readU32(online);
        EXPECT_EQ(error, c.error);
        // The address as the server sees it, and this user counted online.
        EXPECT_EQ(address, c.error == LOGIN_OK ? 0x7F000001u : 0u);
        EXPECT_EQ(online, c.error == LOGIN_OK ? 1u : 0u);
    }
}

TEST_F(TestServerTest, OwnPacketsAreResentUntilAcknowledgedThenGivenUp) {
    uint32_t uin = registerUser();
    loginRequest(uin, "secret");
    std::vector<uint8_t> first = sender.sent.back().bytes;

    // The resend interval is 10 seconds. Nothing is resent at 9, an identical copy goes at 10,
    // another at 20, and nothing goes at 30 or 40 after the third send.
    clock.advance(9);
    server.tick();
    EXPECT_EQ(sender.sent.size(), 1u);
    clock.advance(1);
    server.tick();
    ASSERT_EQ(sender.sent.size(), 2u);
    EXPECT_EQ(sender.sent[1].bytes, first);
    clock.advance(10);
    server.tick();
    EXPECT_EQ(sender.sent.size(), 3u);
    clock.advance(10);
    server.tick();  // three sends were all it gets
    clock.advance(10);
    server.tick();
    EXPECT_EQ(sender.sent.size(), 3u);

    // An acknowledged packet is not sent again.
    sender.sent.clear();
    // A new session, 5555, so this login gets a fresh reply, whose seq the ack below names.
    loginRequest(uin, "secret", 1, 5555);
    // An ack carries the acknowledged seq in its own seq field, with no body and no encryption.
    deliver(request(uin, 5555, UDP_ACK, lastSent().seq));
    clock.advance(30);
    server.tick();
    EXPECT_EQ(sender.sent.size(), 1u);
}

TEST_F(TestServerTest, KeepAliveIsAnsweredOnceAndAgainWhenRepeated) {
    uint32_t uin = registerUser();
    loginRequest(uin, "secret");
    // The login reply is acknowledged first, so its resends cannot add to the counts below.
    deliver(request(uin, kSession, UDP_ACK, lastSent().seq));
    sender.sent.clear();
    auto keepAlive = request(
        uin, kSession, UDP_KEEPALIVE, 2, [](OutPacket &out) { out.writeU32(1234); }, "secret");
    deliver(keepAlive);
    ASSERT_EQ(sender.sent.size(), 1u);
    UdpInPacket reply = lastSent();
    EXPECT_EQ(reply.cmd, UDP_KEEPALIVE);
    EXPECT_EQ(reply.ackseq, 2);
    uint32_t online = 0;
    reply.readU32(online);
    EXPECT_EQ(online, 1u);

    // Unlike the login reply, a keep-alive reply is not resent, however long it waits.
    clock.advance(60);
    server.tick();
    EXPECT_EQ(sender.sent.size(), 1u);  // the client never acknowledges it

    // The repeated request, with the same seq and bytes, gets the stored reply again, byte for
    // byte, rather than being ignored.
    deliver(keepAlive);
    ASSERT_EQ(sender.sent.size(), 2u);
    EXPECT_EQ(sender.sent[1].bytes, sender.sent[0].bytes);
}

TEST_F(TestServerTest, BodiesThatDoNotDecryptToTheirCheckCodeAreDropped) {
    uint32_t uin = registerUser("secret");
    loginRequest(uin, "secret");
    sender.sent.clear();
    auto writeBody = [](OutPacket &out) { out.writeU32(1234); };
    // Encrypted with a password other than the account's, so the decrypted body fails its check.
    deliver(request(uin, kSession, UDP_KEEPALIVE, 2, writeBody, "other"));
    auto tampered = request(uin, kSession, UDP_KEEPALIVE, 3, writeBody, "secret");
    tampered.pop_back();  // not whole blocks
    deliver(tampered);
    // No password is passed, so this body goes out unencrypted.
    auto clear = request(uin, kSession, UDP_KEEPALIVE, 4,
                         [](OutPacket &out) { out.writeU32(0x12345678).writeU32(0); });
    clear[18] = 0;  // a body in clear whose check code would match it
    clear[19] = 0x12;
    deliver(clear);
    EXPECT_TRUE(sender.sent.empty());

    // Dropped requests are not counted as seen: the good one still goes through.
    deliver(request(uin, kSession, UDP_KEEPALIVE, 2, writeBody, "secret"));
    EXPECT_EQ(sender.sent.size(), 1u);
}

TEST_F(TestServerTest, RequestsOutsideALoggedInSessionAreDropped) {
    uint32_t uin = registerUser("secret");
    auto writeBody = [](OutPacket &out) { out.writeU32(1); };
    deliver(request(uin, kSession, UDP_KEEPALIVE, 2, writeBody, "secret"));  // no session
    loginRequest(uin, "wrong");
    sender.sent.clear();
    deliver(request(uin, kSession, UDP_KEEPALIVE, 3, writeBody, "secret"));  // refused login
    loginRequest(uin, "secret", 1, 8888);
    sender.sent.clear();
    deliver(request(uin + 1, 8888, UDP_KEEPALIVE, 3, writeBody, "secret"));  // other uin
    deliver(request(uin, 8888, 0x7777, 4));                                  // unknown command
    auto wrongVersion = request(uin, 8888, UDP_KEEPALIVE, 5, writeBody, "secret");
    // Changes a byte of the version field so that it no longer matches UDP_VERSION.
    wrongVersion[1] = 2;
    deliver(wrongVersion);
    // 19 bytes, one short of the 20-byte header that request() writes.
    deliver(std::vector<uint8_t>(19, 0));
    EXPECT_TRUE(sender.sent.empty());
}

TEST_F(TestServerTest, ASecondLoginEndsTheFirstSession) {
    uint32_t uin = registerUser();
    // The same uin logs in on session 1, then on session 2. The second replaces the first, so a
    // keep-alive on session 1 is dropped.
    loginRequest(uin, "secret", 1, 1);
    loginRequest(uin, "secret", 1, 2);
    EXPECT_EQ(server.onlineCount(), 1u);
    sender.sent.clear();
    deliver(request(
        uin, 1, UDP_KEEPALIVE, 2, [](OutPacket &out) { out.writeU32(1); }, "secret"));
    EXPECT_TRUE(sender.sent.empty());
}

TEST_F(TestServerTest, LogoutIsAcknowledgedAndEndsTheSession) {
    uint32_t uin = registerUser();
    loginRequest(uin, "secret");
    sender.sent.clear();
    // Logout is sent with no body and no encryption. The answer is a header-only acknowledgement
    // with seq 0 and ackseq 2.
    deliver(request(uin, kSession, UDP_LOGOUT, 2));
    ASSERT_EQ(sender.sent.size(), 1u);
    UdpInPacket ack = lastSent();
    EXPECT_EQ(ack.seq, 0);
    EXPECT_EQ(ack.ackseq, 2);
    EXPECT_EQ(ack.getLength(), UDP_HEADER_SIZE);
    EXPECT_EQ(server.onlineCount(), 0u);
    EXPECT_EQ(server.sessionCount(), 0u);
}

TEST_F(TestServerTest, SilentSessionsAreForgotten) {
    uint32_t uin = registerUser();
    loginRequest(uin, "secret");
    deliver(request(uin, kSession, UDP_ACK, lastSent().seq));
    // A session survives exactly kIdleSeconds of silence. It is still online at that mark and gone
    // one second later.
    clock.advance(TestServer::kIdleSeconds);
    server.tick();
    EXPECT_EQ(server.onlineCount(), 1u);
    clock.advance(1);
    server.tick();
    EXPECT_EQ(server.onlineCount(), 0u);
}

// A flood of strangers (refused logins, registrations that never log in) must cost
// neither memory that stays nor work in every later request.
TEST_F(TestServerTest, StrangersLeaveNoSessionsBehindAndDoNotSlowRequests) {
    const uint32_t uin = registerUser();
    loginRequest(uin, "secret");
    uint16_t seq = 1;
    // Returns how many sessions the server visited to answer one keep-alive. Each call
    // pre-increments seq, so no call is taken for a repeat.
    auto costOfAKeepAlive = [&] {
        const uint64_t before = server.sessionsVisited();
        sender.sent.clear();
        deliver(request(
            uin, kSession, UDP_KEEPALIVE, ++seq, [](OutPacket &out) { out.writeU32(1); },
            "secret"));
        EXPECT_EQ(sender.sent.size(), 1u);
        return server.sessionsVisited() - before;
    };
    const uint64_t quiet = costOfAKeepAlive();
    const size_t settled = server.sessionCount();

    constexpr uint32_t kStrangers = 2000;
    for (uint32_t i = 0; i < kStrangers; ++i) {
        // Odd i uses the registered uin and even i the unknown 99999, always with the wrong
        // password and each on its own session. None may leave a session behind.
        loginRequest(i % 2 ? uin : 99999, "wrong", 1, 100000 + i);
    }
    EXPECT_EQ(server.sessionCount(), settled);
    // A refused login that comes again is refused again.
    sender.sent.clear();
    // Session 100001 was used above by the registered uin (i = 1) with the wrong password. Its
    // repeat must bring the same refusal again, not silence.
    loginRequest(uin, "wrong", 1, 100001);
    ASSERT_EQ(sender.sent.size(), 1u);
    uint8_t error = 0;
    lastSent().readU8(error);
    EXPECT_EQ(error, LOGIN_WRONG_PASSWORD);

    // Most of these are refused by the per-second registration limit.
    for (uint32_t i = 0; i < kStrangers; ++i) registerUser("pw", 200000 + i);
    // Only the registrations granted this second wait for their login.
    ASSERT_LT(accounts.size(), kStrangers);
    // Each granted registration keeps one session waiting for its login. accounts.size() also
    // counts the logged-in user's own account, hence the minus one.
    EXPECT_EQ(server.sessionCount(), settled + accounts.size() - 1);
    // Waiting sessions must not make a keep-alive visit more sessions than it did before the
    // flood.
    EXPECT_EQ(costOfAKeepAlive(), quiet);

    clock.advance(TestServer::kNotLoggedInSeconds + 1);
    server.tick();
    // Only the logged-in session is left once the waiting ones pass kNotLoggedInSeconds.
    EXPECT_EQ(server.sessionCount(), 1u);
    EXPECT_EQ(server.onlineCount(), 1u);
}

class ClosedRegistrationTest : public TestServerTest {
protected:
    ClosedRegistrationTest() : TestServerTest(closed()) {}
    static ServerConfig closed() {
        ServerConfig config;
        // A limit of 0 refuses every registration.
        config.maxRegistrationsPerSecond = 0;
        return config;
    }
};

TEST_F(ClosedRegistrationTest, ARefusedRegistrationIsAnsweredOnceAndLeavesNoSession) {
    auto bytes = request(0, 77, UDP_NEW_UIN, 9, [](OutPacket &out) {
        out.writeString("pw");
        InfoBlock().write(out);
        out.writeU8(0);
    });
    deliver(bytes);
    ASSERT_EQ(sender.sent.size(), 1u);
    uint32_t uin = 1;
    lastSent().readU32(uin);
    EXPECT_EQ(uin, 0u);
    EXPECT_EQ(server.sessionCount(), 0u);
    // Waiting a full resend interval and ticking shows that the refusal is not queued for
    // resending.
    clock.advance(ServerSession::kResendSeconds);
    server.tick();
    EXPECT_EQ(sender.sent.size(), 1u);

    // Its repeat is asked again and refused again, the same way.
    deliver(bytes);
    ASSERT_EQ(sender.sent.size(), 2u);
    lastSent().readU32(uin);
    EXPECT_EQ(uin, 0u);
    EXPECT_EQ(server.sessionCount(), 0u);
}

// Registrations granted as fast as they come, so that only the bound on sessions not
// logged in holds them.
class RegistrationFloodTest : public TestServerTest {
protected:
    static constexpr uint32_t kBound = 16;
    RegistrationFloodTest() : TestServerTest(flooded()) {}
    static ServerConfig flooded() {
        ServerConfig config;
        // A per-second limit no test reaches, so only maxSessionsNotLoggedIn holds the waiting
        // sessions.
        config.maxRegistrationsPerSecond = 1000000;
        config.maxSessionsNotLoggedIn = kBound;
        return config;
    }
};

TEST_F(RegistrationFloodTest, KeepsAtMostTheBoundAndGivesUpTheOldestFirst) {
    constexpr uint32_t kFlood = 10 * kBound;
    // 160 registrations against a bound of 16: numbers 10001 to 10160 are all granted, yet only 16
    // sessions remain.
    for (uint32_t i = 0; i < kFlood; ++i) ASSERT_EQ(registerUser("pw", 1000 + i), 10001 + i);
    EXPECT_EQ(server.sessionCount(), kBound);

    // The newest still has its session and answers its repeat with the same number;
    // the oldest lost its session, so its repeat is a registration of its own.
    EXPECT_EQ(registerUser("pw", 1000 + kFlood - 1), 10001 + kFlood - 1);
    // Session 1000 was the first and lost its session long ago, so its repeat is granted the next
    // number, 10001 + 160 = 10161.
    EXPECT_EQ(registerUser("pw", 1000), 10001 + kFlood);
    EXPECT_EQ(server.sessionCount(), kBound);
}

TEST_F(RegistrationFloodTest, ALoginAmidTheFloodGetsInAndOutlastsIt) {
    const uint32_t uin = registerUser("secret", 1);
    // Fills the bound with waiting registrations before the login, which must still get LOGIN_OK.
    for (uint32_t i = 0; i < kBound; ++i) registerUser("pw", 1000 + i);
    loginRequest(uin, "secret");
    uint8_t error = 99;
    lastSent().readU8(error);
    EXPECT_EQ(error, LOGIN_OK);
    deliver(request(uin, kSession, UDP_ACK, lastSent().seq));

    // Four times the bound in further registrations. The logged-in session is not counted against
    // the bound, so kBound + 1 sessions remain and the keep-alive is still answered.
    for (uint32_t i = 0; i < 4 * kBound; ++i) registerUser("pw", 2000 + i);
    EXPECT_EQ(server.sessionCount(), kBound + 1);
    EXPECT_EQ(server.onlineCount(), 1u);
    sender.sent.clear();
    deliver(request(
        uin, kSession, UDP_KEEPALIVE, 2, [](OutPacket &out) { out.writeU32(1); }, "secret"));
    ASSERT_EQ(sender.sent.size(), 1u);
    EXPECT_EQ(lastSent().cmd, UDP_KEEPALIVE);
}

}  // namespace
