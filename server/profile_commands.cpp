// The user's status and profiles: the own profile with its authorisation mode and
// password, and other users' profiles.

#include <string>

#include "core/packet.h"
#include "core/udp_protocol.h"
#include "server/command_table.h"
#include "server/server_actions.h"
#include "server/test_server.h"

namespace {

// Body: u32 status. The friends hear of it.
void changeStatus(Request &request) {
    uint32_t status = 0;
    request.packet.readU32(status);
    ServerSession &session = request.session;
    uint32_t oldStatus = session.status;
    session.status = status;
    request.server.acknowledge(request);
    announceStatus(request.server, session, oldStatus);
    request.outcome = "status " + std::to_string(status);
}

// Body: u32 uin, domain. Answer: u32 uin, INFO block, the domain asked with. A user
// this server does not have gets no answer.
void getUserInfo(Request &request) {
    uint32_t uin = 0;
    std::string domain;
    request.packet.readU32(uin).readString(domain);
    const Account *account = request.server.state().config.isOwnDomain(domain)
                                 ? request.server.accounts().find(uin)
                                 : nullptr;
    if (!account) {
        request.outcome = "no user " + std::to_string(uin) + ", not answered";
        return;
    }
    auto reply = request.server.createReply(request, UDP_GET_USER_INFO);
    reply->writeU32(uin);
    account->info.write(*reply);
    reply->writeString(domain);
    request.server.reply(request, std::move(reply));
    request.outcome = "profile of " + std::to_string(uin);
}

// Answer: INFO block, byte authorisation mode.
void getMyInfo(Request &request) {
    const Account *account = request.server.accounts().find(request.session.uin);
    if (!account) return;
    auto reply = request.server.createReply(request, UDP_GET_MY_INFO);
    account->info.write(*reply);
    reply->writeU8(account->authMode);
    request.server.reply(request, std::move(reply));
    request.outcome = "own profile";
}

// Body: INFO block, byte authorisation mode, byte 1 and the new password, or byte 0.
// The session keeps the key it logged in with, as the client does. Not answered when
// the account could not be stored, so the client keeps its record as it was.
void updateInfo(Request &request) {
    const Account *stored = request.server.accounts().find(request.session.uin);
    if (!stored) return;
    Account account = *stored;
    uint8_t newPassword = 0;
    account.info.read(request.packet);
    request.packet.readU8(account.authMode).readU8(newPassword);
    if (newPassword == 1) request.packet.readString(account.password);
    if (!request.server.accounts().update(account)) {
        request.outcome = "cannot store the account, not answered";
        return;
    }
    request.server.acknowledge(request);
    request.outcome = newPassword == 1 ? "profile and password changed" : "profile changed";
}

}  // namespace

void addProfileCommands(CommandTable &table) {
    table.add(UDP_CHANGE_STATUS, {"CHANGE_STATUS", true, changeStatus});
    table.add(UDP_GET_USER_INFO, {"GET_USER_INFO", true, getUserInfo});
    table.add(UDP_GET_MY_INFO, {"GET_MY_INFO", true, getMyInfo});
    table.add(UDP_UPDATE_INFO, {"UPDATE_INFO", true, updateInfo});
}
