#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "core/link_ui.h"
#include "core/profile.h"
#include "core/qid.h"
#include "core/random.h"
#include "core/records.h"

class ZynInPacket;
class TcpSession;
class TcpSessionBase;
class TcpSessionListener;
class Timer;
class UdpSession;
class ZynWindow;
class GroupWindow;
class ZynGroup;
struct GroupTypeInfo;

// What plug-ins get of the link.
class ZynLinkBase {
public:
    // An anonymous peer session bound to listener, connecting to ip:port (host order);
    // returned even when the connection could not be started (it is closed then).
    virtual TcpSessionBase *createTcpSession(TcpSessionListener *listener, uint32_t ip,
                                             uint16_t port) = 0;
    // A contact's profile (any kind), the user's own for nullptr, nullptr when unknown.
    virtual const ContactInfo *getContactInfo(const QID *qid) = 0;
    virtual Picture getFaceIcon(int face, int status) = 0;
    virtual void popupMsg(const Picture &icon, const std::string &text, int seconds) = 0;

protected:
    ~ZynLinkBase() = default;
};

// The hub of the client: the user's records, the server session and every list of live
// objects. There is one, owned by the main window, which gives it the user-interface
// operations; theLink reaches it from everywhere in the core.
class ZynLink : public ZynLinkBase {
public:
    explicit ZynLink(LinkUi &ui);
    ZynLink(const ZynLink &) = delete;
    ZynLink &operator=(const ZynLink &) = delete;

    // Plug-in interface.
    TcpSessionBase *createTcpSession(TcpSessionListener *listener, uint32_t ip,
                                     uint16_t port) override;
    const ContactInfo *getContactInfo(const QID *qid) override;
    Picture getFaceIcon(int face, int status) override;
    void popupMsg(const Picture &icon, const std::string &text, int seconds) override;

    virtual ~ZynLink();

    // Events of the server and the peers. Those without a body of the link's own go to
    // the user interface; see LinkUi for each.
    virtual bool onRecvMsg(std::unique_ptr<ZynMsg> msg);
    virtual void onNewUIN(const QID &qid);
    virtual void onContactListReply(const std::vector<QID> &contacts);
    virtual void onRemoteContactListReply(const std::string &domain,
                                          const std::vector<QID> &contacts);
    virtual void onLoginReply(uint8_t error, uint32_t publicIp);
    // Copies the profile into the stored contact of its key (any kind), then tells the
    // user interface.
    virtual void onUserInfo(const ZynInfo &info);
    virtual void onMyInfo();
    virtual void onUserOnline(const QID &qid, uint32_t status, uint32_t ip, uint16_t port,
                              uint32_t realIp, bool fromList);
    // A friend of that key goes offline without addresses; sessions with the key of any
    // contact are closed; then the user interface is told.
    virtual void onUserOffline(const QID &qid);
    virtual void onStatusChanged(const QID &qid, uint32_t status);
    virtual void onSearchResult(std::vector<std::unique_ptr<SearchResult>> &&results);
    virtual void onAddFriendReply(const QID &qid, uint8_t result);
    virtual void onConnect(bool ok);
    virtual void onServerListReply(const std::vector<ServerInfo> &servers);
    // Replaces the group-type catalogue; the link owns its records.
    virtual void setGroupTypes(std::vector<GroupTypeInfo *> types);
    virtual void onGroupListReply(std::vector<std::unique_ptr<GroupInfo>> &&groups);
    virtual void onSearchGroupReply(std::unique_ptr<GroupInfo> &&group);
    virtual void onCreateGroupReply(uint32_t groupId);
    virtual void onEnterGroupReply(uint32_t groupId, uint16_t error);
    // Forwarded to the joined group of that id; nothing when there is none.
    virtual void onMemberEntered(uint32_t groupId, uint32_t uin, uint8_t face,
                                 const std::string &nick);
    virtual void onMemberExited(uint32_t groupId, uint32_t uin);
    virtual void onStartGroupReply(uint32_t groupId);
    virtual void onGroupCmd(uint32_t groupId, ZynInPacket &packet);
    virtual void onRecvGroupMsg(std::unique_ptr<ZynMsg> msg);
    virtual void onRecvGroupMessage(uint32_t groupId, uint32_t uin, uint32_t when,
                                    const std::string &text);
    virtual bool onWebMessage(uint32_t uin, const std::string &text, uint32_t when);
    // The request waited for by seq got no acknowledgement: tells its window.
    virtual void onSendError(uint32_t seq);
    // Leaves a group: the user interface first, then the exit command, the group's
    // windows closed, the group removed and deleted.
    virtual void exitGroup(ZynGroup *group);

    // The request waited for by seq was acknowledged: tells its window.
    void onAck(uint32_t seq);

    // Look-ups: the first match in list order, nullptr when none.
    // kind -1 accepts any kind of contact.
    ZynContact *findContact(const QID &qid, int kind = -1) const;
    ZynGroup *findGroup(uint32_t groupId) const;
    // qid nullptr matches any key; seq 0 matches any sequence number.
    ZynWindow *findWindow(int type, const QID *qid = nullptr, uint32_t seq = 0) const;
    ZynWindow *findWaitingWindow(uint32_t seq) const;
    GroupWindow *findGroupWindow(uint32_t groupId) const;
    // Never a window waiting for nothing (seq 0).
    GroupWindow *findWaitingGroupWindow(uint32_t seq) const;
    // The name compares exactly.
    TcpSession *findSession(const std::string &name, const QID &qid) const;
    // Without qid: the first pending message if it is a system message. With qid: the
    // first pending message of that key that is not a system message.
    ZynMsg *findPendingMsg(const QID *qid = nullptr) const;
    ZynMsg *findPendingGroupMsg(uint32_t groupId) const;
    GroupTypeInfo *getGroupTypeInfo(int index) const;

    // Takes the message. System messages stand before all others, in arrival order.
    void addPendingMsg(std::unique_ptr<ZynMsg> msg);
    TcpSession *createSession(const std::string &name, const QID &qid);
    // The new session for a connection waiting on a listening socket; nullptr when none
    // could be accepted.
    TcpSession *acceptSession(int listenHandle, const std::string &name);
    // The local port of the listening session of that name, made on first use and kept
    // until logout; 0 when none can be made.
    uint16_t getListenPort(const std::string &name);
    // Unlinks the session without deleting it.
    void removeSession(TcpSession *session);
    void closeSessions(const QID &qid);
    // While online the listening and anonymous sessions (no peer) stay.
    void closeAllSessions();
    // The contact's sessions and windows are closed; other windows keep their order.
    void closeContact(const QID &qid);
    void clearMsgSessionQueue(const QID &qid);

    // Messages and session requests. Sequence numbers below 0x10000 went through the
    // server, the others over a direct session.
    // text is the message's text form. Over the contact's "message" session when there is
    // one that has not failed, or one can be started towards its address; else, and
    // always with viaServer, through the server.
    uint32_t sendMessage(uint8_t type, const QID &qid, const std::string &text, bool viaServer);
    // A web visitor's message goes as plain text through the server; any other as its text
    // form, through the server when it carries MSG_FLAG_RELAYED.
    uint32_t sendMsg(const ZynMsg &msg);
    // A message from the server (relayed) or over a peer session, text in its text
    // form. Dropped for a type this program does not know, a blacklisted contact or one
    // whose messages are refused; a
    // contact's acceptance of a plug-in session this side asked it for starts that
    // session instead (one it was never asked for does nothing); anything else reaches
    // the user interface as a message record. False only when the user interface could
    // not keep the message: it must not be acknowledged.
    bool onRecvMessage(uint8_t type, const QID &qid, uint32_t when, const std::string &text,
                       bool relayed);
    // Asks the contact for a session of the plug-in name; the side whose address can be
    // reached listens.
    uint32_t sendPluginRequest(const std::string &name, const ZynContact &contact,
                               const std::string &note);
    // Answers a request for a session of the plug-in name that carried port.
    void acceptPluginRequest(const std::string &name, const ZynContact &contact, uint16_t port);

    // Goes offline: logout command when online, nothing more taken from the server until
    // the next login or registration, every session closed, every contact without status
    // or addresses. Windows stay open.
    void logout();
    // Logs out and forgets the user: group windows closed and joined groups left, windows
    // closed, contacts and pending messages deleted, the own record and options back to
    // those of no user, the plug-in profile pointing at no file. The catalogue of group
    // types stays: it is the server's.
    void unloadUser();
    // Whether a registered window or group window holds text the user typed and has not
    // sent, which unloading the user would throw away.
    bool holdsUnsentText() const;
    // Changes whenever a user is unloaded: whatever was asked of a user can tell
    // afterwards whether the answer comes for that user still.
    uint64_t userGeneration() const { return userGeneration_; }

    // Service plug-ins. One external-program description (an .ini file) into the registry;
    // false when it names no server command or its title is taken.
    bool loadIniService(const std::string &path, const std::string &title);
    // At each login: the cipher keyed by the password, the profile pointed at the user
    // folder's plugins.cfg, and every tool plug-in's init with its section.
    void initPlugins(const std::string &dir);

    // Joins a group of that type after the server let the user in; none for number 0, a
    // group already joined, or a type whose plug-in cannot be had.
    ZynGroup *createGroup(const std::string &typeName, uint32_t groupId);

    uint32_t publicIp = 0;  // host byte order, as the server saw us
    ZynUser myInfo;
    ZynOption options;
    ZynProfile profile;
    std::list<TcpSession *> sessions;       // owned; a session unlinks itself when it ends
    std::list<ZynWindow *> windows;         // not owned
    std::list<GroupWindow *> groupWindows;  // not owned
    std::list<std::unique_ptr<ZynMsg>> pendingMsgs;
    std::vector<GroupTypeInfo *> groupTypes;  // owned; index = group type on the wire
    std::unique_ptr<UdpSession> udpSession;
    int registerMode = 0;  // registration wizard: 0 new number, 1 existing number
    std::list<std::unique_ptr<ZynContact>> contacts;
    std::list<ZynGroup *> groups;  // owned
    // Plug-in sessions asked of a contact and not yet accepted, until the user is unloaded.
    struct PluginRequest {
        QID qid;
        std::string name;
    };
    std::list<PluginRequest> openPluginRequests;
    // First sequence numbers, check-code positions, keep-alive values (session ids come
    // from the system's secure generator).
    SeededRandom generator;
    // A caller that has not said hello within this time is dropped, and at most
    // kMaxWaitingCallers wait at once (the longest waiting goes to make room), so that
    // silent connections cannot use up the descriptors.
    int helloTimeoutMs = 5000;
    static constexpr size_t kMaxWaitingCallers = 16;

protected:
    LinkUi &ui;

private:
    // The joined groups go, each group's session released.
    void leaveJoinedGroups();
    // At the end: the joined groups and the catalogue.
    void releaseGroups();
    // The accepted session that has waited longest for its hello, nullptr when none waits.
    TcpSession *longestWaitingCaller() const;
    // Drops the callers whose hello is overdue and waits for the next deadline.
    void dropSilentCallers();

    std::unique_ptr<Timer> helloTimer_;
    uint64_t userGeneration_ = 0;
};

// The one link, set by its constructor.
extern ZynLink *theLink;
