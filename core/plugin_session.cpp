/*
 * Adapts peer sessions to the plug-in interface in both directions. pluginSessionView hands a
 * plug-in a handle whose call table routes each call to the TcpSession stored in its program
 * field. wrapPluginListener wraps the plug-in's C listener in a TcpSessionListener that forwards
 * send, close and packet events, treating a null callback as absent. The handle only points at the
 * session, so it is usable only while that session lives.
 */
#include "core/plugin_session.h"

#include "core/packet.h"
#include "core/plugin.h"
#include "core/tcp_session.h"

namespace {

// The program field holds the TcpSession that pluginSessionView put there.
TcpSession &sessionOf(TalvoSession *view) {
    return *static_cast<TcpSession *>(view->program);
}

// Aggregate initialization assigns by position, so the lambdas must stay in the order of
// TalvoSessionCalls: getLink, getSocket, getRemoteQid, destroy, shutdown, isSender, enableWrite,
// sendPacket.
const TalvoSessionCalls kSessionCalls = {
    [](TalvoSession *) { return pluginLinkView(); },
    [](TalvoSession *view) { return sessionOf(view).getSocket(); },
    [](TalvoSession *view) {
        const QID qid = sessionOf(view).getRemoteQID();
        TalvoQid out = {};
        out.uin = qid.uin;
        // At most 127 of the 128 bytes are copied into the zeroed record, so the domain stays
        // zero-terminated even when a longer one is cut.
        qid.domain.copy(out.domain, sizeof out.domain - 1);
        return out;
    },
    [](TalvoSession *view) { sessionOf(view).destroy(); },
    [](TalvoSession *view) { sessionOf(view).shutdown(); },
    [](TalvoSession *view) { return sessionOf(view).isSender() ? 1 : 0; },
    [](TalvoSession *view) { sessionOf(view).enableWrite(); },
    [](TalvoSession *view, uint16_t command, const unsigned char *body, size_t bodySize) {
        TcpSession &session = sessionOf(view);
        auto packet = session.createPacket(command);
        // A body that does not fit whole is not sent cut short.
        if (bodySize > OutPacket::kBufferSize - packet->getLength()) return 0;
        packet->writeData(body, bodySize);
        return session.sendPacket(packet) ? 1 : 0;
    },
};

// Holds the plug-in's listener without owning it; the plug-in frees it in its own onClose.
class PluginListener final : public TcpSessionListener {
public:
    explicit PluginListener(TalvoSessionListener *own) : own_(own) {}

    void onSend() override {
        if (own_->onSend) own_->onSend(own_->self);
    }
    void onClose(bool byPeer) override {
        // The session may go inside the call, and this listener with it.
        if (own_->onClose) own_->onClose(own_->self, byPeer ? 1 : 0);
    }
    bool onPacketReceived(TcpInPacket &packet) override {
        // Without a handler the packet counts as not the plug-in's, so the session goes on with
        // it.
        if (!own_->onPacketReceived) return false;
        // The body is what follows the header, whatever the session read of it already.
        const TalvoPacket view = {packet.cmd, packet.uin, packet.face,
                                  packet.getData() + TcpInPacket::kHeaderSize,
                                  packet.getLength() - TcpInPacket::kHeaderSize};
        return own_->onPacketReceived(own_->self, &view) != 0;
    }

private:
    TalvoSessionListener *own_;
};

}  // namespace

TalvoSession pluginSessionView(TcpSession &session) {
    return {&kSessionCalls, &session};
}

// A null listener gives no wrapper, so a session whose plug-in returned none gets no listener.
std::unique_ptr<TcpSessionListener> wrapPluginListener(TalvoSessionListener *listener) {
    if (!listener) return nullptr;
    return std::make_unique<PluginListener>(listener);
}
