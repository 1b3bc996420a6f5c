// Finding users: who is online, one number, nickname and e-mail address page by
// page; and the list of servers.

#include <string>
#include <vector>

#include "core/packet.h"
#include "core/udp_protocol.h"
#include "server/command_table.h"
#include "server/server_actions.h"
#include "server/test_server.h"

namespace {

// Users in one answer, the client keeping each answer as one page.
constexpr size_t kPageSize = 20;

struct Found {
    uint32_t uin;
    const Account *account;
};

std::string locationOf(const InfoBlock &info) {
    std::string location;
    for (const std::string *part : {&info.country, &info.province, &info.city}) {
        if (part->empty()) continue;
        if (!location.empty()) location += ' ';
        location += *part;
    }
    return location;
}

// ASCII letters folded to lower case; the two bytes of a double-byte character
// are kept as they are, so a trail byte never matches a letter.
std::string folded(const std::string &text) {
    std::string result = text;
    for (size_t i = 0; i < result.size(); ++i) {
        auto byte = static_cast<unsigned char>(result[i]);
        if (byte >= 0x81) {
            ++i;
        } else if (byte >= 'A' && byte <= 'Z') {
            result[i] = static_cast<char>(byte - 'A' + 'a');
        }
    }
    return result;
}

bool contains(const std::string &text, const std::string &wanted) {
    return wanted.empty() || folded(text).find(folded(wanted)) != std::string::npos;
}

// One UDP_SRV_SEARCH_RESULT with as many of the users as fit.
size_t replyWithUsers(Request &request, const std::vector<Found> &users) {
    TestServer &server = request.server;
    size_t bytes = UDP_HEADER_SIZE + 2, count = 0;
    for (const Found &user : users) {
        bytes += 4 + 1 + 1 + user.account->info.nick.size() + 3 +
                 locationOf(user.account->info).size() + 3;
        if (bytes > OutPacket::kBufferSize) break;
        ++count;
    }
    auto reply = server.createReply(request, UDP_SRV_SEARCH_RESULT);
    reply->writeU16(static_cast<uint16_t>(count));
    for (size_t i = 0; i < count; ++i) {
        const ServerSession *session = server.findOnline(users[i].uin);
        bool online = session && isVisible(session->status);
        const InfoBlock &info = users[i].account->info;
        reply->writeU32(users[i].uin).writeU8(online ? 1 : 0).writeU8(info.face);
        reply->writeString(info.nick).writeString(locationOf(info));
    }
    server.reply(request, std::move(reply));
    return count;
}

// Body: domain. Each request gives the next page of the users online, the asker left
// out; after the last page comes an empty answer, and the next request starts over.
void searchOnline(Request &request) {
    std::string domain;
    request.packet.readString(domain);
    TestServer &server = request.server;
    ServerSession &session = request.session;
    std::vector<Found> users;
    if (server.state().config.isOwnDomain(domain)) {
        for (const auto &[uin, account] : server.accounts().all()) {
            if (users.size() == kPageSize) break;
            if (uin <= session.onlineSearchCursor || uin == session.uin) continue;
            const ServerSession *online = server.findOnline(uin);
            if (online && isVisible(online->status)) users.push_back({uin, &account});
        }
    }
    size_t count = replyWithUsers(request, users);
    session.onlineSearchCursor = count == 0 ? 0 : users[count - 1].uin;
    request.outcome = std::to_string(count) + " online";
}

// Body: u32 uin and domain for one user; or u32 0, nick, e-mail and the number after
// which the page starts (the last one of the previous page, 0 for the first). A
// non-empty nick or e-mail matches where it is part of the user's, ignoring case.
void searchCustom(Request &request) {
    uint32_t uin = 0;
    request.packet.readU32(uin);
    TestServer &server = request.server;
    std::vector<Found> users;
    if (uin != 0) {
        std::string domain;
        request.packet.readString(domain);
        const Account *account =
            server.state().config.isOwnDomain(domain) ? server.accounts().find(uin) : nullptr;
        if (account) users.push_back({uin, account});
    } else {
        std::string nick, email;
        uint32_t after = 0;
        request.packet.readString(nick).readString(email).readU32(after);
        for (auto it = server.accounts().all().upper_bound(after);
             it != server.accounts().all().end() && users.size() < kPageSize; ++it) {
            const InfoBlock &info = it->second.info;
            if (contains(info.nick, nick) && contains(info.email, email)) {
                users.push_back({it->first, &it->second});
            }
        }
    }
    request.outcome = std::to_string(replyWithUsers(request, users)) + " found";
}

// This server with its users online, then the servers it is configured with.
void getServerList(Request &request) {
    TestServer &server = request.server;
    const ServerConfig &config = server.state().config;
    auto reply = server.createReply(request, UDP_GET_SERVER_LIST);
    reply->writeU16(static_cast<uint16_t>(1 + config.otherServers.size()));
    reply->writeString(config.domain).writeString(config.description);
    reply->writeU32(server.onlineCount());
    for (const OtherServer &other : config.otherServers) {
        reply->writeString(other.domain).writeString(other.description).writeU32(0);
    }
    server.reply(request, std::move(reply));
    request.outcome = std::to_string(1 + config.otherServers.size()) + " servers";
}

}  // namespace

void addSearchCommands(CommandTable &table) {
    table.add(UDP_SEARCH_ONLINE, {"SEARCH_ONLINE", true, searchOnline});
    table.add(UDP_SEARCH_CUSTOM, {"SEARCH_CUSTOM", true, searchCustom});
    table.add(UDP_GET_SERVER_LIST, {"GET_SERVER_LIST", true, getServerList});
}
