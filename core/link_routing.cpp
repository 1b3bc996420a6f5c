// How the link sends messages (directly or through the server), takes in received ones,
// and negotiates plug-in sessions with a contact.
#include <memory>

#include "core/db_stream.h"
#include "core/link.h"
#include "core/plugin.h"
#include "core/tcp_session.h"

void ZynLink::onRecvMessage(uint8_t type, const QID &qid, uint32_t when, const std::string &text,
                            bool relayed) {
    ZynContact *contact = findContact(qid, -1);
    if (contact) {
        // Dropped without a trace; the transport has acknowledged it all the same.
        if (contact->type == CONTACT_BLACKLIST || (contact->flags & CF_REFUSE_MSG)) return;
        if (type == MSG_SESSION_ACCEPT) {
            std::string name;
            uint16_t port = 0;
            TextInStream(text).readString(name).readU16(port);
            const Plugin *plugin = findPlugin(name);
            if (plugin && plugin->type == PLUGIN_EXE) {
                static_cast<const ExePlugin *>(plugin)->launchRequester(*contact);
            } else if (plugin && plugin->type == PLUGIN_NET && port != 0) {
                // The listener comes from the plug-in once the session is up.
                createSession(name, qid)->connect(contact->ip, port, true);
            }
            return;
        }
    }
    auto msg = std::make_unique<ZynMsg>();
    msg->type = type;
    msg->flags = MSG_FLAG_INCOMING | (relayed ? MSG_FLAG_RELAYED : 0);
    msg->qid = qid;
    msg->when = when;
    msg->decodeText(text);
    onRecvMsg(std::move(msg));
}
