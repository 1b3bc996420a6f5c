// The link's list of peer sessions: making, finding, accepting, listening and closing.
#include <arpa/inet.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>

#include "core/link.h"
#include "core/msg_session.h"
#include "core/socket_layer.h"
#include "core/tcp_session.h"
#include "platform/event_timer.h"

namespace {

// Sessions under this name get a MsgSession as listener when accepted.
const char kMessageSession[] = "message";

// Handed to setAcceptHandler by getListenPort; does nothing while theLink is null.
void acceptOnLink(int listenHandle, const std::string &name) {
    if (theLink) theLink->acceptSession(listenHandle, name);
}

}  // namespace

// The session has no name and an empty QID, so a lookup by peer or by plug-in name does not find
// it.
TcpSessionBase *ZynLink::createTcpSession(TcpSessionListener *listener, uint32_t ip,
                                          uint16_t port) {
    TcpSession *session = createSession(std::string(), QID());
    session->setListener(listener);
    session->connect(ip, port, true);
    return session;
}

// Linear search in creation order; both name and QID must match, so listening sessions are found
// with an empty QID.
TcpSession *ZynLink::findSession(const std::string &name, const QID &qid) const {
    for (TcpSession *session : sessions) {
        if (session->remoteQID() == qid && session->name() == name) return session;
    }
    return nullptr;
}

TcpSession *ZynLink::createSession(const std::string &name, const QID &qid) {
    auto *session = new TcpSession(*this, name, qid);
    // Appended at the end, so the list stays in creation order, which longestWaitingCaller relies
    // on.
    sessions.push_back(session);
    return session;
}

TcpSession *ZynLink::acceptSession(int listenHandle, const std::string &name) {
    TcpSession *session = createSession(name, QID());
    if (!session->accept(listenHandle)) {
        // Nothing was accepted, so nothing will ever happen to it.
        session->destroy();
        return nullptr;
    }
    if (name == kMessageSession) session->setListener(new MsgSession(session));
    // The session just accepted counts too: one waiting caller is closed, oldest first, for each
    // above kMaxWaitingCallers.
    size_t waiting = static_cast<size_t>(std::count_if(
        sessions.begin(), sessions.end(),
        [](const TcpSession *each) { return each->state() == TcpSession::SESSION_ACCEPTED; }));
    for (; waiting > kMaxWaitingCallers; --waiting) longestWaitingCaller()->close();
    // Made on the first accept and kept; it is started only when idle, so a new caller does not
    // push back the deadline of those already waiting.
    if (!helloTimer_) helloTimer_ = std::make_unique<EventTimer>([this] { dropSilentCallers(); });
    if (!helloTimer_->isRunning()) helloTimer_->startOnce(helloTimeoutMs);
    return session;
}

TcpSession *ZynLink::longestWaitingCaller() const {
    // Sessions are listed in the order they were made, and an accepted one is made as
    // its connection is taken.
    auto it = std::find_if(sessions.begin(), sessions.end(), [](const TcpSession *session) {
        return session->state() == TcpSession::SESSION_ACCEPTED;
    });
    return it == sessions.end() ? nullptr : *it;
}

// Closes, oldest first, the callers that have waited helloTimeoutMs or longer, then arms the timer
// for the first one still within its time.
void ZynLink::dropSilentCallers() {
    const auto now = std::chrono::steady_clock::now();
    const auto allowed = std::chrono::milliseconds(helloTimeoutMs);
    while (TcpSession *oldest = longestWaitingCaller()) {
        const auto waited = now - oldest->acceptedAt();
        if (waited < allowed) {
            // Rounded up so the timer does not fire a fraction early, while the caller is still
            // just inside its time: with 5000 ms allowed and 3200.4 ms waited, it fires in 1800
            // ms.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(allowed - waited);
            helloTimer_->startOnce(static_cast<int>(left.count()));
            return;
        }
        oldest->close();
    }
}

// Installs the accept handler, reuses the listening session for this name or makes one, and
// reports its port as the kernel chose it; 0 means there is no port to offer.
uint16_t ZynLink::getListenPort(const std::string &name) {
    setAcceptHandler(acceptOnLink);
    TcpSession *session = findSession(name, QID());
    if (!session) {
        session = createSession(name, QID());
        if (!session->listen()) {
            // Gone, so that a later call tries again.
            session->destroy();
            return 0;
        }
    }
    sockaddr_in local{};
    socklen_t length = sizeof local;
    if (::getsockname(session->getSocket(), reinterpret_cast<sockaddr *>(&local), &length) != 0)
        return 0;
    // sin_port is in network byte order and is returned in host order.
    return ntohs(local.sin_port);
}

void ZynLink::closeSessions(const QID &qid) {
    // One at a time from the front: a listener told of its end may change the list.
    for (;;) {
        // The loop ends only once no listed session has this QID.
        auto it = std::find_if(sessions.begin(), sessions.end(), [&](const TcpSession *session) {
            return session->remoteQID() == qid;
        });
        if (it == sessions.end()) return;
        (*it)->close();
    }
}

void ZynLink::closeAllSessions() {
    // While online the listening and anonymous sessions (no peer) stay.
    const bool keepUnnamed = myInfo.status != STATUS_OFFLINE;
    for (;;) {
        auto it = std::find_if(sessions.begin(), sessions.end(), [&](const TcpSession *session) {
            return !keepUnnamed || !session->remoteQID().isEmpty();
        });
        if (it == sessions.end()) return;
        (*it)->close();
    }
}

void ZynLink::clearMsgSessionQueue(const QID &qid) {
    // Does nothing when there is no message session for that contact.
    if (TcpSession *session = findSession(kMessageSession, qid)) session->clearPending();
}
