// Registration, login, keep-alive and logout.

#include <arpa/inet.h>

#include <memory>
#include <string>

#include "core/packet.h"
#include "core/udp_protocol.h"
#include "server/command_table.h"
#include "server/session_events.h"
#include "server/test_server.h"

namespace {

// Counts this registration against the second it falls in; false once the second's
// share is used up.
bool mayRegister(TestServer &server) {
    ServerState &state = server.state();
    const int64_t now = server.clock().nowSeconds();
    if (now != state.registrationSecond) {
        state.registrationSecond = now;
        state.registrationsThisSecond = 0;
    }
    if (state.registrationsThisSecond >= state.config.maxRegistrationsPerSecond) return false;
    ++state.registrationsThisSecond;
    return true;
}

// Nothing is kept for a refused registration or login: a flood of them costs no
// memory, and a repeated request is asked again, in a new session.
void endRefused(Request &request, std::unique_ptr<UdpOutPacket> reply) {
    request.server.reply(request, std::move(reply), TestServer::Delivery::Once);
    request.server.end(request.session);
}

// Body: password text, INFO block, byte authorisation mode. The answer carries the
// new number and the server's domain (empty: this server), or number 0 when the
// account could not be stored.
void newUin(Request &request) {
    std::string password;
    InfoBlock info;
    uint8_t authMode = 0;
    request.packet.readString(password);
    info.read(request.packet);
    request.packet.readU8(authMode);
    const Account *account = mayRegister(request.server)
                                 ? request.server.accounts().create(password, authMode, info)
                                 : nullptr;
    uint32_t uin = account ? account->uin : 0;
    if (account) request.server.takeNumber(request.session, uin);
    auto reply = request.server.createReply(request, UDP_NEW_UIN);
    reply->writeU32(uin).writeString("");
    if (!account && !request.session.loggedIn) {
        endRefused(request, std::move(reply));
    } else {
        request.server.reply(request, std::move(reply));
    }
    request.outcome = account ? "registered " + std::to_string(uin)
                              : "refused a registration (too many this second, or not stored)";
}

// Body: password text, status, 1, LAN address, TCP port. Error 1 for an unknown
// number, 2 for a wrong password; on success the client's address as seen from here
// and the number of users online.
void login(Request &request) {
    std::string password;
    uint32_t status = 0, lanIp = 0;
    uint16_t one = 0, tcpPort = 0;
    request.packet.readString(password).readU32(status).readU16(one).readU32(lanIp);
    request.packet.readU16(tcpPort);
    const Account *account = request.server.accounts().find(request.packet.uin);
    uint8_t error = !account                        ? LOGIN_UNKNOWN_UIN
                    : account->password != password ? LOGIN_WRONG_PASSWORD
                                                    : LOGIN_OK;
    ServerSession &session = request.session;
    if (error == LOGIN_OK) {
        session.password = account->password;
        session.status = status;
        session.lanIp = lanIp;
        session.tcpPort = tcpPort;
        request.server.logIn(session, account->uin);
    }
    auto reply = request.server.createReply(request, UDP_LOGIN);
    reply->writeU8(error);
    if (error == LOGIN_OK) {
        reply->writeU32(ntohl(session.address().sin_addr.s_addr));
        reply->writeU32(request.server.onlineCount());
    }
    if (error != LOGIN_OK && !session.loggedIn) {
        endRefused(request, std::move(reply));
    } else {
        request.server.reply(request, std::move(reply));
    }
    if (error == LOGIN_OK) onLoggedIn(request.server, session);
    request.outcome = error == LOGIN_OK            ? "logged in"
                      : error == LOGIN_UNKNOWN_UIN ? "refused, unknown number"
                                                   : "refused, wrong password";
}

// The client never acknowledges the keep-alive reply, so it goes once; a repeated
// request gets it again.
void keepAlive(Request &request) {
    auto reply = request.server.createReply(request, UDP_KEEPALIVE);
    reply->writeU32(request.server.onlineCount());
    request.server.reply(request, std::move(reply), TestServer::Delivery::Once);
    request.outcome = "online " + std::to_string(request.server.onlineCount());
}

void logout(Request &request) {
    request.server.acknowledge(request);
    request.server.end(request.session);
    request.outcome = "logged out";
}

}  // namespace

void addSessionCommands(CommandTable &table) {
    table.add(UDP_NEW_UIN, {"NEW_UIN", false, newUin});
    table.add(UDP_LOGIN, {"LOGIN", false, login});
    table.add(UDP_KEEPALIVE, {"KEEPALIVE", true, keepAlive});
    table.add(UDP_LOGOUT, {"LOGOUT", true, logout});
}
