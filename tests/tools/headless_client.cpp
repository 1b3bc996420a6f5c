// talvo-headless: a client without windows for the integration tests. It connects to
// a server, carries out commands read line by line from standard input, and prints
// every event the link reports as one line on standard output. The session's own
// diagnostic lines go to standard error, so that standard output holds events only.
//
//   talvo-headless --port N [--host ADDRESS] [--clock-scale K]
//                  [--socks ADDRESS:PORT [--socks-user NAME --socks-password PASSWORD]]
//                  [--plugins FOLDER] [--groups FOLDER] [--home FOLDER]
//
// --clock-scale K runs the session's timers K times faster (resending, time-outs and
// keep-alives), so that tests of lost datagrams need not wait the full 10 s a round.
// --socks reaches the server, and the peers, through that SOCKS5 proxy.
// --plugins registers every service plug-in library (.so) of the folder; --groups is
// where group plug-ins are looked for. --home is the program folder, which holds a
// folder per account (a fresh temporary one without it); a login to an account another
// program has signed in is refused ("loginRefused accountInUse").
//
// Commands (QID: a number, optionally "@domain"; TEXT: the rest of the line):
//   register PASSWORD NICK [AUTH]     login UIN PASSWORD [STATUS]     logout
//   status STATUS   keepalive   myinfo   info QID   update NICK [NEWPASSWORD] [AUTH]
//   msg QID TEXT    sysmsg TYPE QID TEXT   broadcast TEXT   web UIN TEXT
//   friend QID      keeps the user as a friend, whose addresses each online notice sets
//   send QID TEXT   sends a text message the way the link chooses (direct or server)
//   add QID   del QID   contacts   remote   servers
//   search QID   find NICK EMAIL START   online [DOMAIN]   ("-" is the empty text)
//   groups TYPE   groupsearch ID   groupcreate TYPE NAME PASSWORD
//   groupenter ID PASSWORD [TYPE]   groupexit ID   groupstart ID   groupmsg ID TEXT
//   groupcmd ID SUBCOMMAND [HEXDATA]
//                   as the group dialogs do, a group made or entered (with a TYPE) is
//                   joined ("joined ID" or "notJoined ID"), its creator its first member
//   groupleave ID   leaves a joined group the way the main window does ("left ID")
//   pluginrequest QID NAME NOTE      pluginaccept QID NAME PORT
//                   ask a friend for a plug-in session, or accept one (a request
//                   arrives as "onRecvMsg 6 ..." with its fields separated by "|")
//   fixturelog LIBRARY   what a fixture plug-in library, loaded by its full path,
//                   logged since the last call ("fixturelog TEXT")
//   wait TEXT [MS]    takes the first event line not yet taken that contains TEXT,
//                     waiting up to MS milliseconds (10000); prints "waited LINE" or
//                     "timeout TEXT"; later commands wait their turn
//   sleep MS   quit
// Each request prints "sent COMMAND SEQ"; a plain acknowledgement of it "ack SEQ",
// and a request given up after its last send "sendError SEQ".
// Texts are UTF-8 on the command line and in the event lines, and go on the wire as
// the windowed program puts them there, in code page 936.

#include <dlfcn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/log.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/db_stream.h"
#include "core/group.h"
#include "core/link.h"
#include "core/packet.h"
#include "core/plugin.h"
#include "core/presence.h"
#include "core/proxy.h"
#include "core/records.h"
#include "core/storage_lock.h"
#include "core/udp_replies.h"
#include "core/udp_session.h"
#include "core/zyn_window.h"
#include "platform/event_timer.h"
#include "platform/fd_watch.h"
#include "platform/gui/text_codec.h"
#include "tests/support/scaled_clock.h"

namespace {

constexpr int kResendMs = UdpSession::kResendSeconds * 1000;
constexpr int kKeepAliveMs = 120000;
constexpr int kDefaultWaitMs = 10000;

// Event lines go out here, and wait looks back on them.
class EventLog {
public:
    explicit EventLog(FILE *out) : out_(out) {}

    void print(const std::string &line) {
        std::string flat = line;
        for (char &c : flat) {
            if (c == '\n' || c == '\r') c = ' ';
        }
        std::fputs((flat + "\n").c_str(), out_);
        std::fflush(out_);
        untaken_.push_back(flat);
        if (onEvent_) onEvent_();
    }
    // Prints without offering the line to wait (answers to the script itself).
    void answer(const std::string &line) {
        std::fputs((line + "\n").c_str(), out_);
        std::fflush(out_);
    }
    // The first line not yet taken that contains text, taken now.
    bool take(const std::string &text, std::string &line) {
        for (auto it = untaken_.begin(); it != untaken_.end(); ++it) {
            if (it->find(text) != std::string::npos) {
                line = *it;
                untaken_.erase(it);
                return true;
            }
        }
        return false;
    }
    void setListener(std::function<void()> onEvent) { onEvent_ = std::move(onEvent); }

private:
    FILE *out_;
    std::deque<std::string> untaken_;
    std::function<void()> onEvent_;
};

// The command line and the event lines are UTF-8, the wire and the core code page
// 936. A text form's 0xFF separators are a character of neither and stay as they are.
std::string convertFields(const std::string &text,
                          const std::function<std::string(const std::string &)> &convert) {
    std::string out;
    for (size_t start = 0;;) {
        const size_t end = text.find('\xFF', start);
        out += convert(text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) return out;
        out += '\xFF';
        start = end + 1;
    }
}

std::string toWire(const std::string &utf8) {
    return convertFields(
        utf8, [](const std::string &field) { return textToGbk(wxString::FromUTF8(field)); });
}

std::string fromWire(const std::string &gbk) {
    return convertFields(gbk,
                         [](const std::string &field) { return textFromGbk(field).utf8_string(); });
}

std::string qidList(const std::vector<QID> &list) {
    std::string text;
    for (const QID &qid : list) text += " " + qid.toString();
    return text;
}

// The user interface of the link, as printed lines.
class EventPrinter : public LinkUi {
public:
    explicit EventPrinter(EventLog &log) : log_(log) {}

    Picture getFaceIcon(int, int) override { return {}; }
    void popupMsg(const Picture &, const std::string &text, int) override {
        log_.print("popupMsg " + fromWire(text));
    }
    bool onRecvMsg(std::unique_ptr<ZynMsg> msg) override {
        std::string text = fromWire(msg->text);
        if (msg->type != MSG_TEXT) std::replace(text.begin(), text.end(), '\xFF', '|');
        log_.print("onRecvMsg " + std::to_string(msg->type) + " " + msg->qid.toString() + " " +
                   std::to_string(msg->flags) + " " + std::to_string(msg->when) + " " + text);
        return true;
    }
    void onNewUIN(const QID &qid) override { log_.print("onNewUIN " + qid.toString()); }
    void onContactListReply(const std::vector<QID> &contacts) override {
        log_.print("onContactListReply " + std::to_string(contacts.size()) + qidList(contacts));
    }
    void onRemoteContactListReply(const std::string &domain,
                                  const std::vector<QID> &contacts) override {
        log_.print("onRemoteContactListReply " + (domain.empty() ? "-" : domain) + " " +
                   std::to_string(contacts.size()) + qidList(contacts));
    }
    void onLoginReply(uint8_t error, uint32_t publicIp) override {
        if (onLogin) onLogin(error, publicIp);
        log_.print("onLoginReply " + std::to_string(error) + " " + std::to_string(publicIp));
    }
    void onUserInfo(const ZynInfo &info) override {
        log_.print("onUserInfo " + info.qid.toString() + " " + std::to_string(info.face) +
                   " nick=" + fromWire(info.nick) + " email=" + fromWire(info.email));
    }
    void onMyInfo() override {}
    void onUserOnline(const QID &qid, uint32_t status, uint32_t ip, uint16_t port, uint32_t realIp,
                      bool fromList) override {
        log_.print("onUserOnline " + qid.toString() + " " + std::to_string(status) + " " +
                   std::to_string(ip) + " " + std::to_string(port) + " " + std::to_string(realIp) +
                   (fromList ? " list" : " single"));
    }
    void onUserOffline(const QID &qid) override { log_.print("onUserOffline " + qid.toString()); }
    void onStatusChanged(const QID &qid, uint32_t status) override {
        log_.print("onStatusChanged " + qid.toString() + " " + std::to_string(status));
    }
    void onSearchResult(std::vector<std::unique_ptr<SearchResult>> &&results) override {
        std::string line = "onSearchResult " + std::to_string(results.size());
        for (const auto &result : results) {
            line += " " + std::to_string(result->uin) + ":" + std::to_string(result->online) + ":" +
                    std::to_string(result->face) + ":" + fromWire(result->nick);
        }
        log_.print(line);
    }
    void onAddFriendReply(const QID &qid, uint8_t result) override {
        log_.print("onAddFriendReply " + qid.toString() + " " + std::to_string(result));
    }
    void onConnect(bool ok) override { log_.print(ok ? "onConnect 1" : "onConnect 0"); }
    void onServerListReply(const std::vector<ServerInfo> &servers) override {
        std::string line = "onServerListReply " + std::to_string(servers.size());
        for (const ServerInfo &server : servers) {
            line += " " + (server.domain.empty() ? "-" : server.domain) + ":" +
                    std::to_string(server.numUsers);
        }
        log_.print(line);
    }
    void onGroupListReply(std::vector<std::unique_ptr<GroupInfo>> &&groups) override {
        std::string line = "onGroupListReply " + std::to_string(groups.size());
        for (const auto &group : groups) {
            line += " " + std::to_string(group->id) + ":" + fromWire(group->name) + ":" +
                    std::to_string(group->numMembers);
        }
        log_.print(line);
    }
    void onSearchGroupReply(std::unique_ptr<GroupInfo> &&group) override {
        log_.print("onSearchGroupReply " + std::to_string(group->id) + " " + fromWire(group->name) +
                   " " + std::to_string(group->type) + " " + std::to_string(group->numMembers));
    }
    void onCreateGroupReply(uint32_t groupId) override {
        log_.print("onCreateGroupReply " + std::to_string(groupId));
        if (onGroupCreated) onGroupCreated(groupId);
    }
    void onEnterGroupReply(uint32_t groupId, uint16_t error) override {
        log_.print("onEnterGroupReply " + std::to_string(groupId) + " " + std::to_string(error));
        if (error == 0 && onGroupEntered) onGroupEntered(groupId);
    }
    void onRecvGroupMsg(std::unique_ptr<ZynMsg> msg) override {
        log_.print("onRecvGroupMsg " + std::to_string(msg->groupId) + " " + msg->qid.toString() +
                   " " + fromWire(msg->text));
    }
    bool onWebMessage(uint32_t uin, const std::string &text, uint32_t when) override {
        log_.print("onWebMessage " + std::to_string(uin) + " " + std::to_string(when) + " " +
                   fromWire(text));
        return true;
    }
    void exitGroup(ZynGroup &group) override {
        log_.print("exitGroup " + std::to_string(group.id));
    }

    std::function<void(uint8_t, uint32_t)> onLogin;
    std::function<void(uint32_t)> onGroupCreated;
    std::function<void(uint32_t)> onGroupEntered;

private:
    EventLog &log_;
};

// The link with the group events printed too: without a window that joined the group
// they would reach nobody; and the contacts' addresses kept, so that direct messages
// find their way.
class HeadlessLink : public ZynLink {
public:
    HeadlessLink(EventPrinter &ui, EventLog &log) : ZynLink(ui), log_(log) {}

    // As the program does: a friend's status and addresses follow its notices.
    void onUserOnline(const QID &qid, uint32_t status, uint32_t ip, uint16_t port, uint32_t realIp,
                      bool fromList) override {
        applyOnlineNotice(*this, qid, status, ip, port, realIp);
        ZynLink::onUserOnline(qid, status, ip, port, realIp, fromList);
    }
    void onMyInfo() override {
        log_.print("onMyInfo nick=" + fromWire(myInfo.nick) + " email=" + fromWire(myInfo.email) +
                   " auth=" + std::to_string(myInfo.auth));
        ZynLink::onMyInfo();
    }
    void setGroupTypes(std::vector<GroupTypeInfo *> types) override {
        std::string line = "setGroupTypes " + std::to_string(types.size());
        for (const GroupTypeInfo *type : types) line += " " + type->pluginName;
        log_.print(line);
        ZynLink::setGroupTypes(std::move(types));
    }
    void onMemberEntered(uint32_t groupId, uint32_t uin, uint8_t face,
                         const std::string &nick) override {
        log_.print("onMemberEntered " + std::to_string(groupId) + " " + std::to_string(uin) + " " +
                   std::to_string(face) + " " + fromWire(nick));
        ZynLink::onMemberEntered(groupId, uin, face, nick);
    }
    void onMemberExited(uint32_t groupId, uint32_t uin) override {
        log_.print("onMemberExited " + std::to_string(groupId) + " " + std::to_string(uin));
        ZynLink::onMemberExited(groupId, uin);
    }
    void onStartGroupReply(uint32_t groupId) override {
        log_.print("onStartGroupReply " + std::to_string(groupId));
        ZynLink::onStartGroupReply(groupId);
    }
    void onGroupCmd(uint32_t groupId, ZynInPacket &packet) override {
        log_.print("onGroupCmd " + std::to_string(groupId));
        ZynLink::onGroupCmd(groupId, packet);
    }
    void onRecvGroupMessage(uint32_t groupId, uint32_t uin, uint32_t when,
                            const std::string &text) override {
        log_.print("onRecvGroupMessage " + std::to_string(groupId) + " " + std::to_string(uin) +
                   " " + std::to_string(when) + " " + fromWire(text));
        ZynLink::onRecvGroupMessage(groupId, uin, when, text);
    }

private:
    EventLog &log_;
};

// Stands for every window that waits for an answer: it waits for all requests sent.
class WaitingRequests : public ZynWindow {
public:
    explicit WaitingRequests(EventLog &log) : ZynWindow(WINDOW_SEND_MSG, nullptr), log_(log) {}

    void add(uint32_t seq) { waiting_.insert(seq); }
    bool isSeq(uint32_t seq) const override { return waiting_.count(seq) != 0; }
    void onAck(uint32_t seq) override {
        waiting_.erase(seq);
        log_.print("ack " + std::to_string(seq));
    }
    void onSendError(uint32_t seq) override {
        waiting_.erase(seq);
        log_.print("sendError " + std::to_string(seq));
    }
    void close() override { unregister(); }

private:
    EventLog &log_;
    std::set<uint32_t> waiting_;
};

struct Options {
    std::string host = "127.0.0.1";
    uint16_t port = 0;
    int clockScale = 1;
    ProxyInfo socks;  // no host: no proxy
    std::string pluginFolder;
    std::string groupFolder;
    std::string home;  // the program folder; none given: a fresh temporary one
};

// ADDRESS:PORT.
bool parseHostPort(const std::string &value, ProxyInfo &proxy) {
    const size_t colon = value.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    char *end = nullptr;
    const unsigned long number = std::strtoul(value.c_str() + colon + 1, &end, 10);
    if (*end != '\0' || number == 0 || number > 65535) return false;
    proxy.host = value.substr(0, colon);
    proxy.port = static_cast<uint16_t>(number);
    return true;
}

bool parseOptions(int argc, char **argv, Options &options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string name = argv[i];
        std::string value = argv[i + 1];
        char *end = nullptr;
        unsigned long number = std::strtoul(value.c_str(), &end, 10);
        bool isNumber = !value.empty() && *end == '\0';
        if (name == "--host") {
            options.host = value;
        } else if (name == "--port" && isNumber && number > 0 && number < 65536) {
            options.port = static_cast<uint16_t>(number);
        } else if (name == "--clock-scale" && isNumber && number > 0 && number <= 1000) {
            options.clockScale = static_cast<int>(number);
        } else if (name == "--socks" && parseHostPort(value, options.socks)) {
        } else if (name == "--socks-user") {
            options.socks.user = value;
        } else if (name == "--socks-password") {
            options.socks.passwd = value;
        } else if (name == "--plugins") {
            options.pluginFolder = value;
        } else if (name == "--groups") {
            options.groupFolder = value;
        } else if (name == "--home") {
            options.home = value;
        } else {
            return false;
        }
    }
    return argc % 2 == 1 && options.port != 0;
}

uint32_t toNumber(const std::string &word) {
    return static_cast<uint32_t>(std::strtoul(word.c_str(), nullptr, 10));
}

// "-" stands for the empty text.
std::string textArg(const std::string &word) {
    return word == "-" ? std::string() : word;
}

std::vector<uint8_t> hexBytes(const std::string &hex) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::strtoul(hex.substr(i, 2).c_str(), nullptr, 16)));
    return bytes;
}

// Reads the commands and carries them out one after the other.
class Script : public FdWatchListener {
public:
    Script(HeadlessLink &link, UdpSession &session, EventLog &log, const Options &options,
           wxEventLoopBase &loop)
        : link_(link),
          session_(session),
          log_(log),
          waiting_(log),
          loop_(loop),
          options_(options),
          resend_([this] { session_.checkSendQueue(); }),
          keepAlive_([this] { session_.sendKeepAlive(); }),
          pause_([this] { endPause(); }) {
        log_.setListener([this] { checkWait(); });
    }

    void start() {
        resend_.start(kResendMs / options_.clockScale);
        struct stat info {};
        if (::fstat(0, &info) == 0 && S_ISREG(info.st_mode)) {
            // A file cannot be watched: it is read whole at once.
            char buffer[4096];
            ssize_t n;
            while ((n = ::read(0, buffer, sizeof buffer)) > 0)
                input_.append(buffer, static_cast<size_t>(n));
            inputEnded_ = true;
        } else {
            stdinWatch_ = std::make_unique<FdWatch>(0, *this);
            stdinWatch_->watchInput();
        }
        session_.connect(options_.host, options_.port);
        runCommands();
    }

    void onLoginReply(uint8_t error, uint32_t publicIp) {
        if (error != 0) return;
        // As the main window does: the address as the server saw it, the status asked
        // for, and the keep-alive.
        link_.publicIp = publicIp;
        link_.myInfo.status = loginStatus_;
        keepAlive_.start(kKeepAliveMs / options_.clockScale);
    }

    void onFdReadable() override {
        char buffer[4096];
        ssize_t n = ::read(0, buffer, sizeof buffer);
        if (n > 0) {
            input_.append(buffer, static_cast<size_t>(n));
        } else {
            stdinWatch_.reset();
            inputEnded_ = true;
        }
        runCommands();
    }
    void onFdHangup() override {
        stdinWatch_.reset();
        inputEnded_ = true;
        runCommands();
    }

    // As the group dialogs do once the server made or let the user into a group.
    void onGroupCreated(uint32_t id) {
        if (!creating_) return;
        const auto [type, name] = *creating_;
        creating_.reset();
        if (ZynGroup *group = join(type, id)) {
            group->name = name;
            group->addMember(link_.myInfo.qid.uin, link_.myInfo.face, link_.myInfo.nick);
        }
    }
    void onGroupEntered(uint32_t id) {
        auto it = entering_.find(id);
        if (it == entering_.end()) return;
        const int type = it->second;
        entering_.erase(it);
        join(type, id);
    }

private:
    void runCommands() {
        while (!busy()) {
            size_t end = input_.find('\n');
            if (end == std::string::npos) {
                if (!inputEnded_) return;
                if (input_.empty()) {
                    quit();
                    return;
                }
                end = input_.size();
                input_ += '\n';
            }
            std::string line = input_.substr(0, end);
            input_.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            run(line);
        }
    }

    bool busy() const { return !waitFor_.empty() || pause_.isRunning() || quitting_; }

    void run(const std::string &line) {
        std::istringstream words(line);
        std::string command;
        if (!(words >> command) || command[0] == '#') return;
        auto word = [&] {
            std::string value;
            words >> value;
            return value;
        };
        auto rest = [&] {
            std::string value;
            std::getline(words >> std::ws, value);
            return value;
        };
        auto number = [&] { return toNumber(word()); };
        auto qid = [&] {
            QID key;
            if (!key.parse(word())) key = QID();
            return key;
        };

        if (command == "register") {
            link_.myInfo = ZynUser();
            link_.myInfo.passwd = word();
            link_.myInfo.nick = toWire(word());
            link_.myInfo.auth = static_cast<uint8_t>(number());
            sent(command, session_.registerNewUin(link_.myInfo));
        } else if (command == "login") {
            link_.myInfo.qid = QID(number());
            // As the sign-in window does: the account's folder first, refused while
            // another program has the account.
            std::string folder = options_.home + "/" + std::to_string(link_.myInfo.qid.uin) + "/";
            ::mkdir(folder.c_str(), 0700);
            UserFolderResult entered = enterUserFolder(folder);
            if (entered != UserFolderResult::Entered) {
                log_.answer(entered == UserFolderResult::InUse ? "loginRefused accountInUse"
                                                               : "loginRefused folderUnavailable");
                return;
            }
            link_.myInfo.passwd = word();
            std::string status = word();
            loginStatus_ = status.empty() ? STATUS_ONLINE : toNumber(status);
            keepAlive_.stop();
            sent(command, session_.login(link_.myInfo.passwd, loginStatus_));
        } else if (command == "logout") {
            keepAlive_.stop();
            link_.logout();
            log_.answer("loggedOut");
        } else if (command == "status") {
            uint32_t status = number();
            link_.myInfo.status = status;
            sent(command, session_.changeStatus(status));
        } else if (command == "keepalive") {
            sent(command, session_.sendKeepAlive());
        } else if (command == "myinfo") {
            sent(command, session_.getMyInfo());
        } else if (command == "info") {
            sent(command, session_.getUserInfo(qid()));
        } else if (command == "update") {
            link_.myInfo.nick = toWire(word());
            std::string password = word();
            std::string auth = word();
            if (!auth.empty()) link_.myInfo.auth = static_cast<uint8_t>(toNumber(auth));
            bool newPassword = !password.empty() && password != "-";
            if (newPassword) link_.myInfo.passwd = password;
            sent(command, session_.updateInfo(link_.myInfo, newPassword));
        } else if (command == "friend") {
            QID key = qid();
            if (!key.isEmpty() && !link_.findContact(key)) {
                auto contact = std::make_unique<ZynContact>();
                contact->qid = key;
                link_.contacts.push_back(std::move(contact));
            }
        } else if (command == "send") {
            ZynMsg msg;
            msg.qid = qid();
            msg.text = toWire(rest());
            sent(command, link_.sendMsg(msg));
        } else if (command == "msg") {
            QID to = qid();
            ZynMsg msg;
            msg.text = toWire(rest());
            TextOutStream form;
            msg.encodeText(form);
            sent(command, session_.sendMessage(MSG_TEXT, to, form.text()));
        } else if (command == "sysmsg") {
            auto type = static_cast<uint8_t>(number());
            QID to = qid();
            sent(command, session_.sendMessage(type, to, toWire(rest())));
        } else if (command == "broadcast") {
            ZynMsg msg;
            msg.text = toWire(rest());
            TextOutStream form;
            msg.encodeText(form);
            sent(command, session_.broadcastMessage(MSG_TEXT, form.text()));
        } else if (command == "web") {
            uint32_t uin = number();
            sent(command, session_.sendWebMessage(uin, toWire(rest())));
        } else if (command == "add") {
            sent(command, session_.addFriend(qid()));
        } else if (command == "del") {
            sent(command, session_.delFriend(qid()));
        } else if (command == "contacts") {
            sent(command, session_.getContactList());
        } else if (command == "remote") {
            sent(command, session_.getRemoteContactList());
        } else if (command == "servers") {
            sent(command, session_.getServerList());
        } else if (command == "search") {
            sent(command, session_.searchUin(qid()));
        } else if (command == "find") {
            std::string nick = toWire(textArg(word()));
            std::string email = toWire(textArg(word()));
            sent(command, session_.searchCustom(nick, email, number()));
        } else if (command == "online") {
            sent(command, session_.searchOnline(word()));
        } else if (command == "groups") {
            sent(command, session_.getGroupList(static_cast<uint16_t>(number())));
        } else if (command == "groupsearch") {
            sent(command, session_.searchGroup(number()));
        } else if (command == "groupcreate") {
            auto type = static_cast<uint16_t>(number());
            std::string name = toWire(word());
            creating_ = {type, name};
            sent(command, session_.createGroup(type, name, textArg(word())));
        } else if (command == "groupenter") {
            uint32_t id = number();
            std::string password = textArg(word());
            std::string type = word();
            if (!type.empty()) entering_[id] = static_cast<int>(toNumber(type));
            sent(command, session_.enterGroup(id, password));
        } else if (command == "groupleave") {
            uint32_t id = number();
            ZynGroup *group = link_.findGroup(id);
            if (group) link_.exitGroup(group);
            log_.answer((group ? "left " : "notJoined ") + std::to_string(id));
        } else if (command == "pluginrequest") {
            const ZynContact *contact = link_.findContact(qid());
            std::string name = word();
            if (!contact) {
                log_.answer("noContact");
                return;
            }
            sent(command, link_.sendPluginRequest(name, *contact, toWire(rest())));
        } else if (command == "pluginaccept") {
            const ZynContact *contact = link_.findContact(qid());
            std::string name = word();
            auto port = static_cast<uint16_t>(number());
            if (contact) link_.acceptPluginRequest(name, *contact, port);
            log_.answer(contact ? "accepted " + name : "noContact");
        } else if (command == "fixturelog") {
            log_.answer("fixturelog " + fixtureLog(word()));
        } else if (command == "groupexit") {
            sent(command, session_.exitGroup(number()));
        } else if (command == "groupstart") {
            sent(command, session_.startGroup(number()));
        } else if (command == "groupmsg") {
            uint32_t id = number();
            sent(command, session_.sendGroupMessage(id, toWire(rest())));
        } else if (command == "groupcmd") {
            uint32_t id = number();
            auto packet = session_.createGroupPacket(id);
            packet->writeU16(static_cast<uint16_t>(number()));
            std::vector<uint8_t> data = hexBytes(word());
            packet->writeData(data.data(), data.size());
            sent(command, session_.sendPacket(std::move(packet)));
        } else if (command == "wait") {
            waitFor_ = word();
            std::string ms = word();
            waitTimeout_.startOnce(ms.empty() ? kDefaultWaitMs : static_cast<int>(toNumber(ms)));
            checkWait();
        } else if (command == "sleep") {
            pause_.startOnce(static_cast<int>(number()));
        } else if (command == "quit") {
            quit();
        } else {
            log_.answer("unknown command " + command);
        }
    }

    ZynGroup *join(int type, uint32_t id) {
        const GroupTypeInfo *info = link_.getGroupTypeInfo(type);
        ZynGroup *group = info ? link_.createGroup(info->pluginName, id) : nullptr;
        log_.print((group ? "joined " : "notJoined ") + std::to_string(id));
        return group;
    }

    // A fixture library's own log: it is already loaded when the program used it.
    static std::string fixtureLog(const std::string &path) {
        void *library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (!library) return "-";
        using TakeLog = void (*)(char *, size_t);
        auto take = reinterpret_cast<TakeLog>(::dlsym(library, "fixtureTakeLog"));
        char text[4096] = "-";
        if (take) take(text, sizeof text);
        ::dlclose(library);
        return text[0] ? text : "-";
    }

    void sent(const std::string &command, uint32_t seq) {
        waiting_.add(seq);
        log_.answer("sent " + command + " " + std::to_string(seq));
    }

    void checkWait() {
        std::string line;
        if (waitFor_.empty() || !log_.take(waitFor_, line)) return;
        waitTimeout_.stop();
        waitFor_.clear();
        log_.answer("waited " + line);
        runLater();
    }
    void endWait() {
        log_.answer("timeout " + waitFor_);
        waitFor_.clear();
        runCommands();
    }
    void endPause() { runCommands(); }
    // A wait ends inside the printing of an event: go on once that call is done.
    void runLater() { pause_.startOnce(0); }

    void quit() {
        if (quitting_) return;
        quitting_ = true;
        keepAlive_.stop();
        resend_.stop();
        stdinWatch_.reset();
        link_.logout();
        loop_.Exit(0);
    }

    HeadlessLink &link_;
    UdpSession &session_;
    EventLog &log_;
    WaitingRequests waiting_;
    wxEventLoopBase &loop_;
    Options options_;
    EventTimer resend_;
    EventTimer keepAlive_;
    EventTimer pause_;
    EventTimer waitTimeout_{[this] { endWait(); }};
    std::unique_ptr<FdWatch> stdinWatch_;
    std::string input_;
    bool inputEnded_ = false;
    bool quitting_ = false;
    std::string waitFor_;
    uint32_t loginStatus_ = STATUS_ONLINE;
    std::optional<std::pair<int, std::string>> creating_;  // type and name
    std::map<uint32_t, int> entering_;                     // group -> type
};

// Registers every library of the folder, in name order, as the program does at start.
bool registerPlugins(const std::string &folder) {
    std::vector<std::string> paths;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".so") paths.push_back(entry.path().string());
    }
    if (error) {
        std::cerr << "talvo-headless: cannot read " << folder << "\n";
        return false;
    }
    std::sort(paths.begin(), paths.end());
    for (const std::string &path : paths) {
        if (std::unique_ptr<Plugin> plugin = loadPluginLibrary(path))
            registerPlugin(plugin.release());
    }
    return true;
}

// The program folder: a fresh temporary one, gone when the program ends.
class ProgramFolder {
public:
    ProgramFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "talvo-headless-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ProgramFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    const std::string &path() const { return path_; }

private:
    std::string path_;
};

}  // namespace

int main(int argc, char **argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::cerr << "usage: talvo-headless --port N [--host ADDRESS] [--clock-scale K] "
                     "[--socks ADDRESS:PORT [--socks-user NAME --socks-password PASSWORD]] "
                     "[--plugins FOLDER] [--groups FOLDER] [--home FOLDER]\n";
        return 2;
    }
    // Events keep the standard output; the session's diagnostics move to standard error.
    int eventsFd = ::dup(1);
    FILE *events = eventsFd >= 0 ? ::fdopen(eventsFd, "w") : nullptr;
    if (!events || ::dup2(2, 1) < 0) {
        std::cerr << "talvo-headless: standard output cannot be used\n";
        return 1;
    }

    ProgramFolder folder;
    if (folder.path().empty()) {
        std::cerr << "talvo-headless: no temporary folder\n";
        return 1;
    }
    if (options.home.empty()) options.home = folder.path();
    setProxyLogFolder(folder.path());

    wxInitializer wx(argc, argv);
    if (!wx.IsOk()) {
        std::cerr << "talvo-headless: the event loop could not be started\n";
        return 1;
    }
    delete wxLog::SetActiveTarget(new wxLogStderr);
    std::unique_ptr<wxEventLoopBase> loop(
        wxAppConsole::GetInstance()->GetTraits()->CreateEventLoop());
    wxEventLoopBase::SetActive(loop.get());

    int result = 0;
    {
        ScaledClock clock(options.clockScale);
        EventLog log(events);
        EventPrinter printer(log);
        HeadlessLink link(printer, log);
        if (!options.socks.host.empty()) {
            // The relay is told the server's own address and port.
            link.options.flags |= OPT_USE_PROXY;
            link.options.proxyType = PROXY_SOCKS5;
            link.options.proxies[PROXY_SOCKS5] = options.socks;
            link.options.proxies[PROXY_SOCKS5].resolve = 1;
            link.options.port = options.port;
        }
        if (!options.pluginFolder.empty() && !registerPlugins(options.pluginFolder)) return 1;
        if (!options.groupFolder.empty()) setGroupPluginFolder(options.groupFolder);
        link.udpSession = std::make_unique<UdpSession>(&link, link.generator, clock);
        Script script(link, *link.udpSession, log, options, *loop);
        printer.onLogin = [&](uint8_t error, uint32_t ip) { script.onLoginReply(error, ip); };
        printer.onGroupCreated = [&](uint32_t id) { script.onGroupCreated(id); };
        printer.onGroupEntered = [&](uint32_t id) { script.onGroupEntered(id); };
        script.start();
        result = loop->Run();
    }
    std::fclose(events);
    return result;
}
