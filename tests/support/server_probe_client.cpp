/*
 * Drives a TestServer in the same process with hand-built client datagrams. A ServerProbeClient
 * builds each request and passes it straight to the server's onDatagram. The server's replies
 * return through ProbeNetwork::sendTo, which reads their header and files them in an inbox keyed
 * by destination port, where take and waiting find them. ProbeServer owns the network, clock,
 * account store and server, and hands out probes on successive ports.
 */
#include "tests/support/server_probe_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include "core/des.h"
#include "core/udp_protocol.h"
#include "tests/support/loopback.h"
#include "tests/support/scripted_random.h"

namespace {

// Each probe login opens a session with a number of its own.
uint32_t nextSessionId = 1000;

}  // namespace

void ProbeNetwork::sendTo(const uint8_t *data, size_t length, const sockaddr_in &to) {
    ProbeDatagram datagram;
    datagram.bytes.assign(data, data + length);
    UdpInPacket header(data, length);
    datagram.cmd = header.cmd;
    datagram.seq = header.seq;
    datagram.ackseq = header.ackseq;
    datagram.sessionId = header.sessionId;
    // The port arrives in network order and is converted to find the probe's inbox; a datagram
    // sent to a port with no probe waits in an inbox nobody reads.
    inboxes_[ntohs(to.sin_port)].push_back(std::move(datagram));
}

ServerProbeClient::ServerProbeClient(TestServer &server, ProbeNetwork &network, uint16_t port)
    : server_(server), network_(network), port_(port), address_(loopbackAddress(port)) {}

std::vector<uint8_t> ServerProbeClient::build(uint16_t cmd, uint16_t seq, const Body &body,
                                              bool encrypt) {
    UdpOutPacket packet;
    packet.writeU16(UDP_VERSION).writeU32(0).writeU32(uin_).writeU32(sessionId_);
    packet.writeU16(cmd).writeU16(seq).writeU16(0);
    if (body) body(packet);
    if (encrypt) {
        // A fixed random source makes the encrypted bytes the same on every run. The key is set
        // from this probe's password before each encryption.
        ScriptedRandom random(3);
        desSetPasswordKey(password_.c_str());
        EXPECT_TRUE(packet.encrypt(random));
    }
    return std::vector<uint8_t>(packet.getData(), packet.getData() + packet.getLength());
}

void ServerProbeClient::deliver(const std::vector<uint8_t> &bytes) {
    // Kept for resendLast. registerUser and login take the reply as soon as this returns.
    last_ = bytes;
    server_.onDatagram(bytes.data(), bytes.size(), address_);
}

uint32_t ServerProbeClient::registerUser(const std::string &password, const InfoBlock &info,
                                         uint8_t authMode) {
    // Registration goes out under number 0, unencrypted, with a fresh session number.
    uin_ = 0;
    sessionId_ = nextSessionId++;
    password_ = password;
    uint16_t seq = ++seq_;
    deliver(build(
        UDP_NEW_UIN, seq,
        [&](OutPacket &out) {
            out.writeString(password);
            info.write(out);
            out.writeU8(authMode);
        },
        false));
    ProbeDatagram reply = take(UDP_NEW_UIN);
    uint32_t uin = 0;
    UdpInPacket in = reply.reader();
    // The reply body starts with the new number, which becomes this probe's uin_.
    in.readU32(uin);
    uin_ = uin;
    return uin;
}

uint8_t ServerProbeClient::login(uint32_t uin, const std::string &password, uint32_t status) {
    uin_ = uin;
    sessionId_ = nextSessionId++;
    password_ = password;
    uint16_t seq = ++seq_;
    deliver(build(
        UDP_LOGIN, seq,
        [&](OutPacket &out) {
            out.writeString(password).writeU32(status).writeU16(1);
            out.writeU32(0xC0A80105).writeU16(static_cast<uint16_t>(port_ + 1));
        },
        false));
    ProbeDatagram reply = take(UDP_LOGIN);
    uint8_t error = 0xFF;
    UdpInPacket in = reply.reader();
    in.readU8(error);
    return error;
}

void ServerProbeClient::logout() {
    send(UDP_LOGOUT);
}

uint16_t ServerProbeClient::send(uint16_t cmd, const Body &body) {
    // When the counter wraps from 65535 it skips 0, since take never acknowledges a seq of 0.
    if (++seq_ == 0) seq_ = 1;
    deliver(build(cmd, seq_, body, true));
    return seq_;
}

void ServerProbeClient::resendLast() {
    // A copy, because deliver assigns to last_ while reading its argument.
    std::vector<uint8_t> bytes = last_;
    deliver(bytes);
}

ProbeDatagram ServerProbeClient::take(uint16_t cmd) {
    std::deque<ProbeDatagram> &box = inbox();
    for (auto it = box.begin(); it != box.end(); ++it) {
        if (it->cmd != cmd) continue;
        ProbeDatagram found = std::move(*it);
        box.erase(it);
        // The first packet of that command is acknowledged with the server's seq as soon as it is
        // taken; later ones stay queued in order.
        if (found.seq != 0 && acknowledges) acknowledge(found.seq);
        return found;
    }
    ADD_FAILURE() << "probe " << port_ << " has no packet of command 0x" << std::hex << cmd;
    // ADD_FAILURE does not stop the test, so a zeroed header-sized datagram is returned: its cmd
    // and seq are 0 and body() is empty.
    ProbeDatagram none;
    none.bytes.resize(UDP_HEADER_SIZE);
    return none;
}

std::vector<ProbeDatagram> ServerProbeClient::takeAll() {
    std::vector<ProbeDatagram> all;
    while (!inbox().empty()) all.push_back(take(inbox().front().cmd));
    return all;
}

size_t ServerProbeClient::waiting(uint16_t cmd) const {
    size_t count = 0;
    for (const ProbeDatagram &datagram : inbox()) count += datagram.cmd == cmd;
    return count;
}

void ServerProbeClient::acknowledge(uint16_t serverSeq) {
    UdpOutPacket ack;
    ack.writeU16(UDP_VERSION).writeU32(0).writeU32(uin_).writeU32(sessionId_);
    ack.writeU16(UDP_ACK).writeU16(serverSeq).writeU16(0);
    // Sent straight to the server rather than through deliver, so last_ still holds the request
    // and resendLast repeats the request.
    server_.onDatagram(ack.getData(), ack.getLength(), address_);
}

ProbeServer::ProbeServer(ServerConfig config, const std::string &folder) {
    std::string error;
    accounts_ =
        folder.empty() ? std::make_unique<AccountStore>() : AccountStore::open(folder, error);
    EXPECT_TRUE(accounts_) << error;
    if (!accounts_) accounts_ = std::make_unique<AccountStore>();
    server_ = std::make_unique<TestServer>(*accounts_, network, clock, false, std::move(config));
}

ServerProbeClient &ProbeServer::client() {
    // Ports count up from 40000, so each probe has its own inbox.
    clients_.push_back(std::make_unique<ServerProbeClient>(*server_, network, nextPort_++));
    return *clients_.back();
}

ServerProbeClient &ProbeServer::user(const std::string &nick, uint8_t authMode, uint32_t status) {
    ServerProbeClient &probe = client();
    InfoBlock info;
    info.nick = nick;
    info.face = 7;
    std::string password = "pw-" + nick;
    uint32_t uin = probe.registerUser(password, info, authMode);
    EXPECT_NE(uin, 0u);
    EXPECT_EQ(probe.login(uin, password, status), 0);
    return probe;
}
