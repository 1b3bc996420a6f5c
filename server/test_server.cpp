/*
 * Runs the server side of the protocol over an abstract sender. onDatagram checks the header,
 * finds or opens the session keyed by address, port and session id, and passes the request to
 * handleRequest, which decrypts, filters repeats and calls the command handler. Handlers answer
 * through reply, acknowledge or send; tick resends queued packets and ends silent sessions. end
 * only marks a session and queues its key, and dropEndedSessions erases it after the request or
 * tick, so references handlers hold stay valid meanwhile.
 */
#include "server/test_server.h"

#include <arpa/inet.h>

#include <cstdio>
#include <iostream>

#include "core/des.h"
#include "core/packet.h"
#include "core/udp_protocol.h"
#include "server/session_events.h"

namespace {

// Address and port as text for log lines, the port turned from network order.
std::string describe(const sockaddr_in &address) {
    char ip[INET_ADDRSTRLEN] = "?";
    inet_ntop(AF_INET, &address.sin_addr, ip, sizeof ip);
    return std::string(ip) + ":" + std::to_string(ntohs(address.sin_port));
}

// Registration and login carry their bodies in clear: the key is not agreed yet.
bool isEncrypted(uint16_t cmd) {
    return cmd != UDP_NEW_UIN && cmd != UDP_LOGIN;
}

}  // namespace

TestServer::TestServer(AccountStore &accounts, DatagramSender &sender, Clock &clock, bool verbose,
                       ServerConfig config)
    : accounts_(accounts),
      state_(accounts.folder(), std::move(config)),
      sender_(sender),
      clock_(clock),
      verbose_(verbose) {
    desInit(0);
    // Each group registers its commands in the table that onDatagram looks up by header.cmd.
    addSessionCommands(commands_);
    addProfileCommands(commands_);
    addContactCommands(commands_);
    addMessageCommands(commands_);
    addSearchCommands(commands_);
    addGroupCommands(commands_);
}

void TestServer::onDatagram(const uint8_t *data, size_t length, const sockaddr_in &from) {
    std::string source = describe(from);
    if (length < UDP_HEADER_SIZE) {
        log(source + " dropped: shorter than a header");
        return;
    }
    UdpInPacket header(data, length);
    if (header.version != UDP_VERSION) {
        log(source + " dropped: version " + std::to_string(header.version));
        return;
    }
    // Address, port and the client's session id together name a session, so one address can hold
    // several.
    SessionKey key{from.sin_addr.s_addr, from.sin_port, header.sessionId};
    auto found = sessions_.find(key);
    ++sessionsVisited_;
    ServerSession *session = found == sessions_.end() ? nullptr : found->second.get();
    // Acks bypass the command table; an ack for no session, or one onAck doesn't match, is
    // ignored, and only a matching ack counts as hearing from the client.
    if (header.cmd == UDP_ACK) {
        // The acknowledged server seq stands in the seq field.
        if (session && session->onAck(header.seq)) {
            session->lastHeard = clock_.nowSeconds();
            onPacketAcknowledged(*this, *session, header.seq);
        }
        return;
    }
    const Command *command = commands_.find(header.cmd);
    if (!command) {
        log(source + " dropped: unknown command " + std::to_string(header.cmd));
        return;
    }
    // Refused before any session is opened, so such a request never creates one.
    if (header.seq == 0) {
        log(source + " dropped: request numbered 0");
        return;
    }
    // Only commands without needsLogin (registration, login) may open a session.
    if (!session) {
        if (command->needsLogin) {
            log(source + " dropped " + command->name + ": no such session");
            return;
        }
        session = &open(from, key);
    }
    // The header's uin must match the session's, so a logged-in session can't speak for another
    // number.
    if (command->needsLogin && (!session->loggedIn || header.uin != session->uin)) {
        log(source + " dropped " + command->name + ": not logged in as " +
            std::to_string(header.uin));
        return;
    }
    handleRequest(*session, data, length, *command, source);
    // Sessions the handler ended (logout, refused login, a number taken over) go only now.
    dropEndedSessions();
}

ServerSession &TestServer::open(const sockaddr_in &from, const SessionKey &key) {
    // Giving up the oldest, rather than turning the newest away, lets a login through
    // a flood of registrations.
    const size_t bound = state_.config.maxSessionsNotLoggedIn;
    // Example: with a bound of 3 and three waiting, the oldest is ended and erased at once,
    // leaving two before the new one is added.
    while (!notLoggedIn_.empty() && notLoggedIn_.size() >= bound) {
        ServerSession &oldest = *sessions_.at(notLoggedIn_.begin()->second);
        log(describe(oldest.address()) + " session " + std::to_string(oldest.sessionId()) +
            " dropped: too many sessions not logged in");
        end(oldest);
        dropEndedSessions();
    }
    // ++opened_ gives each session a rising number, the order notLoggedIn_ sorts by.
    auto created =
        std::make_unique<ServerSession>(from, std::get<2>(key), clock_.nowSeconds(), ++opened_);
    ServerSession &session = *created;
    sessions_[key] = std::move(created);
    notLoggedIn_[session.opened()] = key;
    return session;
}

void TestServer::handleRequest(ServerSession &session, const uint8_t *data, size_t length,
                               const Command &command, const std::string &from) {
    // A private copy: decryption rewrites the body in place.
    std::string datagram(reinterpret_cast<const char *>(data), length);
    UdpInPacket header(data, length);
    std::string line = from + " uin " + std::to_string(header.uin) + " seq " +
                       std::to_string(header.seq) + " " + command.name + ": ";
    if (isEncrypted(header.cmd) && !decryptBody(session, datagram)) {
        log(line + "dropped, bad check code");
        return;
    }
    session.lastHeard = clock_.nowSeconds();
    // A seq already received is not handled again, so a repeated registration creates no second
    // account.
    if (!session.markReceived(header.seq)) {
        // The client did not get our answer: send it again, or at least acknowledge.
        if (const std::vector<uint8_t> *answer = session.answerTo(header.seq)) {
            sender_.sendTo(answer->data(), answer->size(), session.address());
        }
        log(line + "duplicated, answered again");
        return;
    }
    UdpInPacket packet(reinterpret_cast<const uint8_t *>(datagram.data()), datagram.size());
    Request request{*this, session, packet, {}};
    command.handle(request);
    log(line + request.outcome);
}

bool TestServer::decryptBody(const ServerSession &session, std::string &datagram) {
    // onDatagram already refused datagrams shorter than the header, so this can't underflow.
    size_t bodyLength = datagram.size() - UDP_HEADER_SIZE;
    if (bodyLength == 0) return true;
    // DES works on 8-byte blocks: a 20-byte body is refused, a 24-byte one is three blocks.
    if (bodyLength % 8 != 0) return false;
    auto *body = reinterpret_cast<uint8_t *>(datagram.data()) + UDP_HEADER_SIZE;
    // Header bytes 18 and 19: the index of a body byte and that byte in clear.
    uint8_t index = static_cast<uint8_t>(datagram[18]);
    uint8_t plain = static_cast<uint8_t>(datagram[19]);
    if (index >= bodyLength) return false;
    desSetPasswordKey(session.password.c_str());
    for (size_t block = 0; block < bodyLength; block += 8) desDecrypt(body + block);
    // The body counts as valid when the byte at index decrypts to the clear byte the header gives.
    return body[index] == plain;
}

uint32_t TestServer::onlineCount() const {
    return onlineCount_;
}

std::unique_ptr<UdpOutPacket> TestServer::createReply(Request &request, uint16_t cmd) {
    return request.session.createPacket(cmd, request.packet.seq);
}

void TestServer::reply(Request &request, std::unique_ptr<UdpOutPacket> packet, Delivery delivery) {
    // Remembered before sending, so a repeat of this request is answered with these same bytes.
    request.session.rememberAnswer(request.packet.seq, *packet);
    if (delivery == Delivery::Once) {
        // Once is sent a single time and not queued, so tick never resends it.
        transmit(request.session, *packet);
    } else {
        send(request.session, std::move(packet));
    }
}

void TestServer::acknowledge(Request &request) {
    std::unique_ptr<UdpOutPacket> ack = request.session.createAck(request.packet.seq);
    request.session.rememberAnswer(request.packet.seq, *ack);
    transmit(request.session, *ack);
}

void TestServer::send(ServerSession &session, std::unique_ptr<UdpOutPacket> packet) {
    transmit(session, *packet);
    // Queued with the send time so tick's checkSendQueue can resend it or give it up.
    session.queue(std::move(packet), clock_.nowSeconds());
}

void TestServer::takeNumber(ServerSession &session, uint32_t uin) {
    release(session);
    // A logged-in session that takes another number stops counting as logged in.
    if (session.loggedIn) {
        session.loggedIn = false;
        notLoggedIn_[session.opened()] = keyOf(session);
    }
    auto older = numbered_.find(uin);
    // Another session holding the number is ended; the same session keeps it.
    if (older != numbered_.end() && older->second != &session) end(*older->second);
    numbered_[uin] = &session;
    session.uin = uin;
}

void TestServer::logIn(ServerSession &session, uint32_t uin) {
    takeNumber(session, uin);
    session.loggedIn = true;
    notLoggedIn_.erase(session.opened());
    // Balanced by release, which lowers it when a logged-in session gives up its number.
    ++onlineCount_;
}

void TestServer::end(ServerSession &session) {
    // A session ended twice queues its key once.
    if (session.ended) return;
    session.ended = true;
    release(session);
    ending_.push_back(keyOf(session));
}

void TestServer::release(ServerSession &session) {
    auto it = numbered_.find(session.uin);
    // Only the current holder releases, so a session that lost its number to a newer one doesn't
    // lower the count again.
    if (it == numbered_.end() || it->second != &session) return;
    numbered_.erase(it);
    if (session.loggedIn) --onlineCount_;
}

TestServer::SessionKey TestServer::keyOf(const ServerSession &session) {
    return {session.address().sin_addr.s_addr, session.address().sin_port, session.sessionId()};
}

void TestServer::tick() {
    int64_t now = clock_.nowSeconds();
    for (auto &[key, session] : sessions_) {
        ServerSession &target = *session;
        target.checkSendQueue(
            now, [&](const UdpOutPacket &packet) { transmit(target, packet); },
            [&](const UdpOutPacket &packet) {
                log("packet " + std::to_string(packet.seq) + " to " + describe(target.address()) +
                    " timed out");
                onPacketGivenUp(*this, target, packet);
            });
        ++sessionsVisited_;
        const int64_t silent = now - target.lastHeard;
        // Example: a logged-in session silent 400 s with nothing queued ends (400 > 360); with a
        // packet still queued it stays.
        if (target.loggedIn ? target.queued() == 0 && silent > kIdleSeconds
                            : silent > kNotLoggedInSeconds) {
            // Only marked here, so sessions_ isn't changed while it is iterated.
            end(target);
        }
    }
    dropEndedSessions();
}

void TestServer::transmit(const ServerSession &session, const Packet &packet) {
    sender_.sendTo(packet.getData(), packet.getLength(), session.address());
}

ServerSession *TestServer::findOnline(uint32_t uin) {
    auto it = numbered_.find(uin);
    ++sessionsVisited_;
    return it != numbered_.end() && it->second->loggedIn ? it->second : nullptr;
}

void TestServer::dropEndedSessions() {
    while (!ending_.empty()) {
        auto it = sessions_.find(ending_.back());
        ending_.pop_back();
        // A key whose session is already gone is skipped.
        if (it == sessions_.end()) continue;
        // Taken out first: what the others hear must not reach the leaving session.
        std::unique_ptr<ServerSession> ending = std::move(it->second);
        sessions_.erase(it);
        notLoggedIn_.erase(ending->opened());
        // Only sessions that were logged in are announced as leaving.
        if (ending->loggedIn) onSessionEnding(*this, *ending);
    }
}

void TestServer::log(const std::string &line) {
    if (!verbose_) return;
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}
