#include "ui/main/main_session_model.h"

#include <arpa/inet.h>

#include <utility>
#include <vector>

#include "core/account_history.h"
#include "core/group.h"
#include "core/history_reader.h"
#include "core/link.h"
#include "core/records.h"
#include "core/storage_lock.h"
#include "core/udp_session.h"
#include "core/user_files.h"
#include "platform/resolver.h"
#include "ui/widgets/zynet_model.h"

namespace {

// The address of dotted text, in host byte order; nothing for a name.
std::optional<uint32_t> dottedAddress(const std::string &host) {
    in_addr parsed{};
    if (inet_pton(AF_INET, host.c_str(), &parsed) != 1) return {};
    return ntohl(parsed.s_addr);
}

// A record kept as its stored bytes, to be read into the list once it may show them.
class RecordBytes : public DBSerialize {
public:
    void save(DBOutStream &out) const override {
        for (uint8_t byte : bytes) out.writeU8(byte);
    }
    void load(DBInStream &in) override { in.readRest(bytes); }

    std::vector<uint8_t> bytes;
};

// What the entered account folder holds for a sign-in, read aside: none of it reaches
// the link, the window or the server before the password is accepted.
struct StagedAccount {
    ZynOption options;
    ZynUser user;
    std::vector<std::unique_ptr<ZynContact>> contacts;
    RecordBytes layout;

    // True only when every part loaded.
    bool load() {
        return loadOptions(options) && loadUser(user) && loadContacts(contacts) &&
               loadFolders(layout);
    }

    // The login dialog's boxes, for the sign-in to follow and the account to keep.
    void takeBoxes(const LoginBoxes &boxes) {
        uint32_t flags = boxes.applyTo(options.flags);
        if (flags == options.flags) return;
        options.flags = flags;
        saveOptions(options);
    }
};

}  // namespace

MainSession::MainSession(ZynLink &link, ZynetModel &contacts, MainSessionView &view,
                         const TimerFactory &makeTimer)
    : link_(link), contacts_(contacts), view_(view) {
    resendTimer_ = makeTimer([this] {
        if (link_.udpSession) link_.udpSession->checkSendQueue();
    });
    keepAliveTimer_ = makeTimer([this] {
        if (link_.udpSession) link_.udpSession->sendKeepAlive();
    });
    // Online, offline and away in turn; the index runs on across logins.
    loginAnimTimer_ = makeTimer([this] {
        view_.showLoginFrame(loginFrame_);
        loginFrame_ = (loginFrame_ + 1) % 3;
    });
}

MainSession::~MainSession() = default;

SignInOutcome MainSession::signIn(const QID &qid, std::string typedPassword,
                                  std::optional<LoginBoxes> boxes) {
    unloadUser();
    UserFolderResult entered = enterUserFolder(view_.userDir(qid));
    if (entered == UserFolderResult::InUse) {
        view_.showAccountInUse();
        return SignInOutcome::InUse;
    }
    if (entered == UserFolderResult::Entered && !checkAccount()) {
        leaveUserFolder();
        return SignInOutcome::Declined;
    }
    StagedAccount staged;
    bool loaded = false;
    if (entered == UserFolderResult::Entered) {
        loaded = staged.load();
    }
    if (!loaded) {
        leaveUserFolder();
        if (!view_.askRepair()) return SignInOutcome::Declined;
        link_.myInfo.qid = qid;
        link_.myInfo.passwd = typedPassword;
        return SignInOutcome::Repair;
    }
    // Byte for byte as stored, case and all.
    while (typedPassword != staged.user.passwd) {
        std::optional<std::string> again = view_.askPasswordAgain(qid);
        if (!again) {
            leaveUserFolder();
            return SignInOutcome::Declined;
        }
        typedPassword = std::move(*again);
    }
    // Only the account's own password may change what it keeps: a remembered password
    // would otherwise be filled in for whoever ticked the box.
    if (boxes) staged.takeBoxes(*boxes);
    link_.options = std::move(staged.options);
    link_.myInfo = std::move(staged.user);
    link_.myInfo.qid = qid;
    for (auto &contact : staged.contacts) link_.contacts.push_back(std::move(contact));
    DBInStream layout(staged.layout.bytes.data(), staged.layout.bytes.size());
    contacts_.load(layout);
    startUser();
    logon((link_.options.flags & OPT_LOGIN_INVISIBLE) ? STATUS_INVISIBLE : STATUS_ONLINE);
    return SignInOutcome::SignedIn;
}

bool MainSession::checkAccount() {
    AccountCheck check = checkAccountFiles();
    if (check.readerMissing()) {
        view_.showReaderMissing(historyReaderPath());
        return false;
    }
    if (check.user.outcome == AccountFile::Salvaged)
        view_.showSalvagedUserFile(check.user.keptPath);
    const AccountFile &history = check.history;
    if (history.outcome == AccountFile::Salvaged || history.outcome == AccountFile::SetAside) {
        view_.showDamagedHistory(history.outcome == AccountFile::SetAside, history.keptPath,
                                 history.keptMessages);
    }
    return true;
}

void MainSession::startUser() {
    userLoaded_ = true;
    link_.initPlugins(view_.userDir(link_.myInfo.qid));
    view_.applyOptions();
}

void MainSession::saveFolders() {
    ::saveFolders(contacts_);
}

void MainSession::logon(uint32_t status) {
    wantedStatus_ = status;
    loggingIn_ = true;
    resendTimer_->start(kResendMs);
    loginAnimTimer_->start(kLoginAnimMs);
    view_.showLoggingIn();
    connectServer();
}

void MainSession::connectServer() {
    const ZynOption &options = link_.options;
    const std::string &host = options.host;
    if (options.flags & OPT_USE_PROXY) {
        const ProxyInfo &proxy = options.proxies[options.proxyType == PROXY_HTTP ? 1 : 0];
        if (!proxy.resolve) {
            link_.udpSession->connect(host, options.port);
            return;
        }
    }
    if (std::optional<uint32_t> address = dottedAddress(host)) {
        connectAddr(address);
        return;
    }
    // A newer look-up makes every earlier answer stale.
    cancelLookUp();
    lookUpToken_ = ++lastToken_;
    view_.lookUpHost(host, lookUpToken_);
}

void MainSession::onHostFound(uint64_t token, std::optional<uint32_t> address) {
    if (token == 0 || token != lookUpToken_) return;
    lookUpToken_ = 0;
    connectAddr(address);
}

void MainSession::connectAddr(std::optional<uint32_t> address) {
    if (!address) {
        logout();
        updateStatusDisplay();
        view_.signInFailed();
        return;
    }
    link_.udpSession->connect(formatIPv4(*address), link_.options.port);
}

void MainSession::cancelLookUp() {
    if (lookUpToken_ == 0) return;
    lookUpToken_ = 0;
    view_.cancelLookUp();
}

void MainSession::onConnect(bool ok) {
    if (ok) {
        // A connection nobody asked for (the user went offline meanwhile) logs nobody in.
        if (!resendTimer_->isRunning()) return;
        // The login starts a new session and drops what the windows sent while the
        // server was looked up or the proxy set up: unanswered, they hear of it as of
        // a request the server never answered, once the login is on its way, so that a
        // send tried again goes with it.
        std::vector<uint16_t> dropped = waitingRequests();
        link_.udpSession->login(link_.myInfo.passwd, wantedStatus_);
        for (uint16_t seq : dropped) link_.onSendError(seq);
        return;
    }
    link_.myInfo.status = STATUS_OFFLINE;
    updateStatusDisplay();
    logout();
    view_.signInFailed();
}

void MainSession::onLoginReply(uint8_t error, uint32_t publicIp) {
    // A late reply to a login the user gave up (offline chosen, another user) is no
    // sign-in.
    if (!loggingIn_) return;
    loggingIn_ = false;
    if (error != 0) {
        resendTimer_->stop();
        // What the windows sent while the login was under way belongs to the refused
        // session: nothing would resend it or give it up.
        std::vector<uint16_t> unanswered = waitingRequests();
        link_.udpSession->clearSendQueue();
        view_.showLoginRefused();
        updateStatusDisplay();
        view_.signInFailed();
        for (uint16_t seq : unanswered) link_.onSendError(seq);
        return;
    }
    link_.publicIp = publicIp;
    keepAliveTimer_->start(kKeepAliveMs);
    link_.myInfo.status = wantedStatus_;
    updateStatusDisplay();
    view_.showMain();
    if (newAccountMode >= 0) view_.afterNewAccountLogin(newAccountMode);
    newAccountMode = -1;
}

void MainSession::logout() {
    // The session's requests still waiting would never end: nothing resends them or
    // gives them up once it is over. Their windows hear of them as of requests the
    // server never answered, after the session has ended.
    std::vector<uint16_t> unanswered = waitingRequests();
    cancelLookUp();
    loggingIn_ = false;
    link_.logout();
    resendTimer_->stop();
    keepAliveTimer_->stop();
    for (const auto &contact : link_.contacts) contacts_.updateContact(contact->qid, true);
    // A lost connection sends no logout, which would have dropped them.
    link_.udpSession->clearSendQueue();
    for (uint16_t seq : unanswered) link_.onSendError(seq);
}

std::vector<uint16_t> MainSession::waitingRequests() const {
    std::vector<uint16_t> seqs;
    for (const auto &request : link_.udpSession->sendQueue()) seqs.push_back(request->seq);
    return seqs;
}

void MainSession::unloadUser() {
    cancelLookUp();
    loggingIn_ = false;
    resendTimer_->stop();
    keepAliveTimer_->stop();
    loginAnimTimer_->stop();
    removeUserItems();
    // The windows close here, storing what they keep in the folder while it is held.
    link_.unloadUser();
    view_.releaseUser();
    newAccountMode = -1;
    userLoaded_ = false;
    leaveUserFolder();
    updateStatusDisplay();
}

void MainSession::removeUserItems() {
    for (const auto &contact : link_.contacts) contacts_.removeContactItem(contact->qid);
    for (const ZynGroup *group : link_.groups) contacts_.removeGroupItem(group->id);
}

void MainSession::setStatus(uint32_t status) {
    // Without a user, 更改用户 is the way in: nothing may sign in whoever was last.
    if (!userLoaded_) return;
    if (link_.myInfo.status == STATUS_OFFLINE) {
        logon(status);
        return;
    }
    if (link_.myInfo.status != status) {
        link_.myInfo.status = status;
        link_.udpSession->changeStatus(status);
    }
    if (status == STATUS_INVISIBLE) link_.closeAllSessions();
    updateStatusDisplay();
}

void MainSession::setOffline() {
    if (!userLoaded_) return;
    if (link_.myInfo.status != STATUS_OFFLINE || resendTimer_->isRunning()) logout();
    updateStatusDisplay();
}

void MainSession::updateStatusDisplay() {
    loginAnimTimer_->stop();
    view_.showStatus(link_.myInfo.status);
}

ZynContact *MainSession::addContact(const QID &qid, int folder) {
    contacts_.removeContactItem(qid);
    ZynContact *contact = link_.findContact(qid, folder == 1 ? static_cast<int>(CONTACT_WEB) : -1);
    if (!contact) {
        auto made = std::make_unique<ZynContact>();
        made->qid = qid;
        made->nick = std::to_string(qid.uin);
        contact = made.get();
        link_.contacts.push_back(std::move(made));
    }
    contact->type = ZynetModel::kindOfFolder(folder);
    contacts_.insertContact(folder, contact);
    contacts_.repaintInsideRect();
    saveFolders();
    return contact;
}
