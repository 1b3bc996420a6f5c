// How the link sends messages (directly or through the server), takes in received ones,
// and negotiates plug-in sessions with a contact.
#include <algorithm>
#include <memory>

#include "core/db_stream.h"
#include "core/link.h"
#include "core/msg_session.h"
#include "core/plugin.h"
#include "core/tcp_session.h"
#include "core/udp_session.h"

namespace {

const char kMessageSession[] = "message";

}  // namespace

uint32_t ZynLink::sendMessage(uint8_t type, const QID &qid, const std::string &text,
                              bool viaServer) {
    if (!viaServer) {
        TcpSession *session = findSession(kMessageSession, qid);
        if (!session) {
            const ZynContact *contact = findContact(qid, -1);
            if (contact && contact->ip != 0) {
                session = createSession(kMessageSession, qid);
                session->setListener(new MsgSession(session));
                session->connect(contact->ip, contact->port, true);
            }
        }
        // A session that failed stays in the list: the contact's messages go through the
        // server until its sessions are closed.
        if (session && session->state() != TcpSession::SESSION_CLOSED) {
            if (auto *direct = dynamic_cast<MsgSession *>(session->listener()))
                return direct->sendMessage(type, text);
        }
    }
    return udpSession->sendMessage(type, qid, text);
}

uint32_t ZynLink::sendMsg(const ZynMsg &msg) {
    if (findContact(msg.qid, CONTACT_WEB)) return udpSession->sendWebMessage(msg.qid.uin, msg.text);
    TextOutStream form;
    msg.encodeText(form);
    return sendMessage(msg.type, msg.qid, form.text(), (msg.flags & MSG_FLAG_RELAYED) != 0);
}

bool ZynLink::onRecvMessage(uint8_t type, const QID &qid, uint32_t when, const std::string &text,
                            bool relayed) {
    // Windows and the history look things up by type: a type this program does not
    // know goes no further.
    if (type > MSG_SESSION_ACCEPT) return true;
    ZynContact *contact = findContact(qid, -1);
    if (contact) {
        // Dropped without a trace; the transport has acknowledged it all the same.
        if (contact->type == CONTACT_BLACKLIST || (contact->flags & CF_REFUSE_MSG)) return true;
        if (type == MSG_SESSION_ACCEPT) {
            std::string name;
            uint16_t port = 0;
            TextInStream(text).readString(name).readU16(port);
            // Only an answer to our own request may start a program or a connection.
            auto asked = std::find_if(openPluginRequests.begin(), openPluginRequests.end(),
                                      [&](const PluginRequest &open) {
                                          return open.qid == contact->qid && open.name == name;
                                      });
            if (asked == openPluginRequests.end()) return true;
            openPluginRequests.erase(asked);
            const Plugin *plugin = findPlugin(name);
            if (plugin && plugin->type == PLUGIN_EXE) {
                static_cast<const ExePlugin *>(plugin)->launchRequester(*contact);
            } else if (plugin && plugin->type == PLUGIN_NET && port != 0) {
                // The listener comes from the plug-in once the session is up.
                createSession(name, qid)->connect(contact->ip, port, true);
            }
            return true;
        }
    }
    auto msg = std::make_unique<ZynMsg>();
    msg->type = type;
    msg->flags = MSG_FLAG_INCOMING | (relayed ? MSG_FLAG_RELAYED : 0);
    msg->qid = qid;
    msg->when = when;
    msg->decodeText(text);
    return onRecvMsg(std::move(msg));
}

uint32_t ZynLink::sendPluginRequest(const std::string &name, const ZynContact &contact,
                                    const std::string &note) {
    // A contact not behind an address translator, or behind ours, can be reached: it
    // listens. Otherwise the requester does.
    uint16_t port = 0;
    if (contact.ip != contact.realIp && contact.ip != publicIp) port = getListenPort(name);
    TextOutStream form;
    form.writeString(name).writeString(note).writeU32(port);
    const bool alreadyAsked = std::any_of(
        openPluginRequests.begin(), openPluginRequests.end(),
        [&](const PluginRequest &open) { return open.qid == contact.qid && open.name == name; });
    if (!alreadyAsked) openPluginRequests.push_back({contact.qid, name});
    return sendMessage(MSG_SESSION_REQUEST, contact.qid, form.text(), false);
}

void ZynLink::acceptPluginRequest(const std::string &name, const ZynContact &contact,
                                  uint16_t port) {
    const Plugin *plugin = findPlugin(name);
    if (!plugin) return;
    uint16_t answerPort = 0;
    if (plugin->type == PLUGIN_EXE) {
        static_cast<const ExePlugin *>(plugin)->launchAcceptor(contact);
        answerPort = port;
    } else if (plugin->type == PLUGIN_NET) {
        if (port != 0)
            createSession(name, contact.qid)->connect(contact.ip, port, false);
        else
            answerPort = getListenPort(name);
    } else {
        return;
    }
    TextOutStream form;
    form.writeString(name).writeU32(answerPort);
    sendMessage(MSG_SESSION_ACCEPT, contact.qid, form.text(), false);
}
