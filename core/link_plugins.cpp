// The link's part in the service plug-ins: external-program descriptions, the start of the
// tool plug-ins at each login, and the view of the link that the libraries get.
#include <cstring>

#include "core/des.h"
#include "core/link.h"
#include "core/plugin.h"
#include "core/tcp_session.h"

namespace {

// The program field is set to theLink by pluginLinkView.
ZynLink &linkOf(TalvoLink *view) {
    return *static_cast<ZynLink *>(view->program);
}

// The image points into the picture, so it holds only while the picture lives unchanged; an empty
// path or empty data leaves that part null.
TalvoImage imageOf(const Picture &picture) {
    TalvoImage image = {};
    if (!picture.path.empty()) image.path = picture.path.c_str();
    if (!picture.data.empty()) {
        image.data = picture.data.data();
        image.size = picture.data.size();
    }
    return image;
}

// A null image gives an empty picture; otherwise size bytes are copied from data.
Picture pictureOf(const TalvoImage *image) {
    Picture picture;
    if (!image) return picture;
    if (image->path) picture.path = image->path;
    if (image->data) picture.data.assign(image->data, image->data + image->size);
    return picture;
}

TalvoQid qidOf(const QID &qid) {
    TalvoQid out = {};
    out.uin = qid.uin;
    // string::copy writes no terminator. The zeroed struct supplies it, since at most one byte
    // less than the buffer is copied.
    qid.domain.copy(out.domain, sizeof out.domain - 1);
    return out;
}

// The entries must follow the order of the TalvoLinkCalls fields: session, contact profile, face
// icon, popup.
const TalvoLinkCalls kLinkCalls = {
    [](TalvoLink *view, TalvoSessionListener *listener, uint32_t ip,
       uint16_t port) -> TalvoSession * {
        // The link makes the session with no listener. The plug-in's listener is attached
        // afterwards, and a session is returned even when its connection could not start.
        auto *session = static_cast<TcpSession *>(linkOf(view).createTcpSession(nullptr, ip, port));
        session->setPluginListener(listener);
        return session->pluginView();
    },
    [](TalvoLink *view, const TalvoQid *qid) -> const TalvoContactInfo * {
        const ContactInfo *info;
        if (qid) {
            // The domain may fill the whole array without a terminator, so strnlen bounds its
            // length.
            QID key(qid->uin, std::string(qid->domain, strnlen(qid->domain, sizeof qid->domain)));
            info = linkOf(view).getContactInfo(&key);
        } else {
            info = linkOf(view).getContactInfo(nullptr);
        }
        if (!info) return nullptr;
        // One result is shared by every caller and overwritten by the next call. Its strings point
        // into the link's stored record.
        static TalvoContactInfo out;
        out = {qidOf(info->qid),
               info->nick.c_str(),
               info->face,
               info->gender,
               info->age,
               info->blood,
               info->country.c_str(),
               info->province.c_str(),
               info->city.c_str(),
               info->email.c_str(),
               info->address.c_str(),
               info->zipcode.c_str(),
               info->tel.c_str(),
               info->realName.c_str(),
               info->college.c_str(),
               info->occupation.c_str(),
               info->homepage.c_str(),
               info->description.c_str()};
        return &out;
    },
    [](TalvoLink *view, int face, int status) {
        // Kept until the next call, as the returned picture points into it.
        static Picture last;
        last = linkOf(view).getFaceIcon(face, status);
        return imageOf(last);
    },
    [](TalvoLink *view, const TalvoImage *icon, const char *text, int seconds) {
        // A null text is shown as empty.
        linkOf(view).popupMsg(pictureOf(icon), text ? text : "", seconds);
    },
};

}  // namespace

// Each call points the one shared view at the current link again.
TalvoLink *pluginLinkView() {
    static TalvoLink view;
    view = {&kLinkCalls, theLink};
    return &view;
}

// The profile is left pointing at this file and section. Without a server command nothing is
// registered; the name defaults to the title and the client command to the server command.
bool ZynLink::loadIniService(const std::string &path, const std::string &title) {
    profile.fileName = path;
    profile.open(title);
    const char *server = profile.readString("server", nullptr);
    if (!server) return false;
    auto *plugin = new ExePlugin;
    plugin->name = title;
    plugin->displayName = profile.readString("name", title.c_str());
    plugin->serverCommand = server;
    plugin->clientCommand = profile.readString("client", server);
    return registerPlugin(plugin);
}

void ZynLink::initPlugins(const std::string &dir) {
    // Encrypted settings are stored under the account's key.
    desSetPasswordKey(myInfo.passwd.c_str());
    profile.fileName =
        dir.empty() || dir.back() == '/' ? dir + "plugins.cfg" : dir + "/plugins.cfg";
    for (const auto &plugin : pluginList) {
        if (plugin->type != PLUGIN_TOOL) continue;
        // Each tool plug-in's own section is opened first, so its init reads only its own
        // settings.
        profile.open(plugin->name);
        static_cast<const ToolPlugin &>(*plugin).callInit(pluginLinkView(), profile);
    }
}
