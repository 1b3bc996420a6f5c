// The test server's request handling, fed as its clients feed it. Three clients at
// 127.0.0.1, ports 40001 to 40003: the first two register and log in before the
// input, the third stays a stranger. Input: records of a selector byte (bits 0-1 the
// client, 3 meaning the first; bits 2-3, when not 0: the client writes number 10000
// plus that into its headers from now on, its own or another's; bit 7: ten seconds
// pass and every side's resend scan runs first), a u16 big-endian command, a u16
// big-endian body length and the body.
// Each client sends its record as it sends any request, numbered and, but for
// registration and login, encrypted with its password, so the bodies reach the
// handlers. Whatever the server sends goes to the client it is addressed to and must
// read whole with the client's readers.
#include <arpa/inet.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/des.h"
#include "core/link.h"
#include "core/udp_session.h"
#include "server/account_store.h"
#include "server/test_server.h"
#include "tests/fuzz/quiet_event_loop.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_link_ui.h"
#include "tests/support/scripted_random.h"

namespace {

struct Datagram {
    std::vector<uint8_t> bytes;
    sockaddr_in address;
};

sockaddr_in clientAddress(uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A client session whose datagrams go into the fuzzer's queue instead of a socket.
class QueuedSession : public UdpSession {
public:
    QueuedSession(ZynLink *link, Random &random, Clock &clock, Random &ids,
                  std::vector<Datagram> &toServer, const sockaddr_in &from)
        : UdpSession(link, random, clock, ids), toServer_(toServer), from_(from) {}

    void sendDirect(const UdpOutPacket &packet) override {
        toServer_.push_back(
            {std::vector<uint8_t>(packet.getData(), packet.getData() + packet.getLength()), from_});
    }

private:
    std::vector<Datagram> &toServer_;
    sockaddr_in from_;
};

struct Client {
    Client(int index, Clock &clock, std::vector<Datagram> &toServer)
        : random(index),
          ids(index * 100),
          address(clientAddress(40001 + index)),
          password("pw" + std::to_string(index)),
          session(&link, random, clock, ids, toServer, address) {
        // A new session id for the registration and again for the login; a repeat
        // would make the login look like the registration sent again.
        ids.push(index * 100 + 1);
        ids.push(index * 100 + 2);
    }

    FakeLinkUi ui;
    ZynLink link{ui};
    ScriptedRandom random;
    ScriptedRandom ids;
    sockaddr_in address;
    std::string password;
    QueuedSession session;
};

class RecordingSender : public DatagramSender {
public:
    explicit RecordingSender(std::vector<Datagram> &toClients) : toClients_(toClients) {}
    void sendTo(const uint8_t *data, size_t length, const sockaddr_in &to) override {
        toClients_.push_back({std::vector<uint8_t>(data, data + length), to});
    }

private:
    std::vector<Datagram> &toClients_;
};

ServerConfig fuzzConfig() {
    ServerConfig config;
    config.domain = "fuzz.example";
    config.otherServers.push_back({"other.example", "another server"});
    config.groupTypes = defaultGroupTypes();
    config.groupTypes.push_back({"", "small", 2});
    return config;
}

class Network {
public:
    Network() {
        for (int i = 0; i < 3; ++i) clients_[i] = std::make_unique<Client>(i, clock_, toServer_);
        // Made after the clients: each link sets up the cipher tables again.
        server_ = std::make_unique<TestServer>(accounts_, sender_, clock_, false, fuzzConfig());
    }
    ~Network() {
        server_.reset();
        // Each link closes every socket when it goes; the sessions first.
        for (auto &client : clients_) client.reset();
    }

    void signUp(int index) {
        Client &client = *clients_[index];
        ZynUser user;
        user.passwd = client.password;
        user.nick = "user" + std::to_string(index);
        client.session.registerNewUin(user);
        settle();
        client.link.myInfo.qid = QID(accounts_.find(10001 + index) ? 10001 + index : 0);
        client.session.login(client.password, STATUS_ONLINE);
        settle();
    }

    void send(int index, uint32_t uin, uint16_t cmd, const uint8_t *body, size_t length) {
        Client &client = *clients_[index];
        if (uin != 0) client.link.myInfo.qid = QID(10000 + uin);
        auto packet = client.session.createPacket(cmd);
        packet->writeData(body, length);
        // One process per client in real life: the key in force is the sender's.
        desSetPasswordKey(client.password.c_str());
        client.session.sendPacket(std::move(packet));
        settle();
    }

    void passTime() {
        clock_.advance(UdpSession::kResendSeconds);
        server_->tick();
        for (auto &client : clients_) client->session.checkSendQueue();
        settle();
    }

private:
    Client *clientAt(const sockaddr_in &address) {
        for (auto &client : clients_)
            if (client->address.sin_port == address.sin_port &&
                client->address.sin_addr.s_addr == address.sin_addr.s_addr)
                return client.get();
        return nullptr;
    }

    // Until neither side has anything left to say: acknowledgements answer nothing,
    // so it ends after a few rounds.
    void settle() {
        for (int round = 0; round < 8 && !(toServer_.empty() && toClients_.empty()); ++round) {
            std::vector<Datagram> requests;
            requests.swap(toServer_);
            for (const Datagram &datagram : requests)
                server_->onDatagram(datagram.bytes.data(), datagram.bytes.size(), datagram.address);
            std::vector<Datagram> answers;
            answers.swap(toClients_);
            for (const Datagram &datagram : answers) deliver(datagram);
        }
    }

    void deliver(const Datagram &datagram) {
        Client *client = clientAt(datagram.address);
        if (!client) {
            std::fprintf(stderr, "the server wrote to an address that never wrote to it\n");
            std::abort();
        }
        UdpInPacket packet(datagram.bytes.data(), datagram.bytes.size());
        client->session.onPacketReceived(packet);
        if (packet.overran()) {
            std::fprintf(stderr, "command %u of %zu bytes is cut short for the client\n",
                         packet.cmd, datagram.bytes.size());
            std::abort();
        }
    }

    std::vector<Datagram> toServer_;
    std::vector<Datagram> toClients_;
    FakeClock clock_;
    std::array<std::unique_ptr<Client>, 3> clients_;
    AccountStore accounts_;
    RecordingSender sender_{toClients_};
    std::unique_ptr<TestServer> server_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    startQuietEventLoop();

    Network network;
    network.signUp(0);
    network.signUp(1);
    for (size_t at = 0; at + 5 <= size;) {
        const uint8_t selector = data[at];
        const uint16_t cmd = static_cast<uint16_t>(data[at + 1] << 8 | data[at + 2]);
        size_t length = static_cast<size_t>(data[at + 3] << 8 | data[at + 4]);
        at += 5;
        length = std::min(length, size - at);
        // A copy of exactly the body's size, so a read past its end is caught.
        std::vector<uint8_t> body(data + at, data + at + length);
        at += length;
        if (selector & 0x80) network.passTime();
        network.send((selector & 3) % 3, selector >> 2 & 3, cmd, body.data(), body.size());
    }
    return 0;
}
