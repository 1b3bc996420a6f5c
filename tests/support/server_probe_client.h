#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/packet.h"
#include "core/udp_protocol.h"
#include "server/info_block.h"
#include "server/test_server.h"
#include "tests/support/fake_clock.h"

// One datagram the server sent, with its header read.
struct ProbeDatagram {
    std::vector<uint8_t> bytes;
    uint16_t cmd = 0;
    uint16_t seq = 0;
    uint16_t ackseq = 0;
    uint32_t sessionId = 0;

    // A reader with the cursor on the body; valid while this datagram lives.
    UdpInPacket reader() const & { return UdpInPacket(bytes.data(), bytes.size()); }
    UdpInPacket reader() const && = delete;
    std::vector<uint8_t> body() const {
        return std::vector<uint8_t>(bytes.begin() + UDP_HEADER_SIZE, bytes.end());
    }
};

// The wire between the server and the probes: what the server sends lands in the
// inbox of the probe at that address.
class ProbeNetwork : public DatagramSender {
public:
    void sendTo(const uint8_t *data, size_t length, const sockaddr_in &to) override;
    std::deque<ProbeDatagram> &inbox(uint16_t port) { return inboxes_[port]; }

private:
    std::map<uint16_t, std::deque<ProbeDatagram>> inboxes_;
};

// A client of a test server in the same process, at 127.0.0.1:port: it builds requests
// as the client does (header, body, the body encrypted with the password for all but
// registration and login), hands them to the server, and reads what came back. Taking
// a server packet acknowledges it unless the probe is told not to.
class ServerProbeClient {
public:
    using Body = std::function<void(OutPacket &)>;

    ServerProbeClient(TestServer &server, ProbeNetwork &network, uint16_t port);

    // A new account (its own session); returns the number, 0 when refused.
    uint32_t registerUser(const std::string &password, const InfoBlock &info = {},
                          uint8_t authMode = 0);
    // Logs in with a new session; returns the login error. The login reply is taken
    // and acknowledged; what came after it stays in the inbox.
    uint8_t login(uint32_t uin, const std::string &password, uint32_t status = 0);
    void logout();

    // Sends a request of the session and returns its seq.
    uint16_t send(uint16_t cmd, const Body &body = {});
    // The same bytes once more, as a retransmission.
    void resendLast();

    // The first waiting datagram of that command, taken out of the inbox (the test
    // fails when there is none). Server packets are acknowledged as a client would.
    ProbeDatagram take(uint16_t cmd);
    // Every waiting datagram, in order.
    std::vector<ProbeDatagram> takeAll();
    size_t waiting(uint16_t cmd) const;
    size_t waiting() const { return inbox().size(); }
    void acknowledge(uint16_t serverSeq);
    // While false, taken packets are not acknowledged (a client whose answers are lost).
    bool acknowledges = true;

    uint32_t uin() const { return uin_; }
    uint32_t sessionId() const { return sessionId_; }
    uint16_t port() const { return port_; }

private:
    std::deque<ProbeDatagram> &inbox() const { return network_.inbox(port_); }
    void deliver(const std::vector<uint8_t> &bytes);
    std::vector<uint8_t> build(uint16_t cmd, uint16_t seq, const Body &body, bool encrypt);

    TestServer &server_;
    ProbeNetwork &network_;
    uint16_t port_;
    sockaddr_in address_{};
    uint32_t uin_ = 0;
    uint32_t sessionId_ = 0;
    uint16_t seq_ = 0;
    std::string password_;
    std::vector<uint8_t> last_;
};

// A test server with its probes: accounts in memory, or in folder when one is given
// (then a second ProbeServer on the same folder is the server after a restart).
class ProbeServer {
public:
    explicit ProbeServer(ServerConfig config = {}, const std::string &folder = {});

    // A new probe at the next port.
    ServerProbeClient &client();
    // A new probe with a new account, logged in with status.
    ServerProbeClient &user(const std::string &nick, uint8_t authMode = 0, uint32_t status = 0);

    AccountStore &accounts() { return *accounts_; }
    TestServer &server() { return *server_; }
    ProbeNetwork network;
    FakeClock clock;

private:
    std::unique_ptr<AccountStore> accounts_;
    std::unique_ptr<TestServer> server_;
    std::vector<std::unique_ptr<ServerProbeClient>> clients_;
    uint16_t nextPort_ = 40000;
};
