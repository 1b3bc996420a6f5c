#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/qid.h"
#include "platform/event_timer.h"
#include "ui/main/login_model.h"
#include "ui/widgets/out_bar_model.h"

class ZynContact;
class ZynLink;
class ZynetModel;

// What the main window shows and asks for while a user signs in, connects and changes
// status. The session decides; the window only draws and runs the boxes.
class MainSessionView {
public:
    // The status button and the tray show status (0 online .. 3 invisible).
    virtual void showStatus(uint32_t status) = 0;
    // The status button reads "正在登录"; then one call per animation tick.
    virtual void showLoggingIn() = 0;
    virtual void showLoginFrame(int frame) = 0;
    virtual void showMain() = 0;
    // Looks host up without waiting; the answer comes back through onHostFound with the
    // same token. A look-up whose answer is no longer wanted is cancelled.
    virtual void lookUpHost(const std::string &host, uint64_t token) = 0;
    virtual void cancelLookUp() = 0;
    // The refusal box, shown once the reply's handling has returned.
    virtual void showLoginRefused() = 0;
    // Another program has this account signed in.
    virtual void showAccountInUse() = 0;
    // Box 534: the stored data is damaged; true when the user wants the repair.
    virtual bool askRepair() = 0;
    // The account's history was damaged: rebuilt from what could be read (keptMessages
    // of them), or put aside for an empty one; the damaged file is at keptPath.
    virtual void showDamagedHistory(bool setAside, const std::string &keptPath,
                                    uint64_t keptMessages) = 0;
    // The account's user.db was damaged and rebuilt from what could be read; the damaged
    // file is at keptPath.
    virtual void showSalvagedUserFile(const std::string &keptPath) = 0;
    // The checking reader at readerPath cannot be started: the installation is broken.
    virtual void showReaderMissing(const std::string &readerPath) = 0;
    // The password dialog; nothing when cancelled.
    virtual std::optional<std::string> askPasswordAgain(const QID &qid) = 0;
    // The account folder of qid, made when missing, ending with '/'.
    virtual std::string userDir(const QID &qid) = 0;
    // Caption, tray, hot key, idle binding, contact list and skin follow the options.
    virtual void applyOptions() = 0;
    // What the window itself holds for a user (hot key, tray icon) goes.
    virtual void releaseUser() = 0;
    // A successful login right after the registration wizard ran in mode 0 or 1.
    virtual void afterNewAccountLogin(int mode) = 0;
    // The session ended offline without being asked to (no server, no answer, a refused
    // login, the connection lost): the user must keep a way to sign in again or quit.
    virtual void signInFailed() = 0;

protected:
    ~MainSessionView() = default;
};

// Every outcome but SignedIn leaves no user loaded; Repair leaves only the number and
// the typed password in the own record, for the wizard to start from.
enum class SignInOutcome {
    SignedIn,
    Declined,  // a box or the password dialog was cancelled
    Repair,    // the user wants the registration wizard to repair the account
    InUse,     // another program has the account open
};

// The life of a signed-in user in the main window: loading the account, the password
// check, connecting (with the asynchronous server look-up), the login reply, status
// commands, sign-out and unloading. All on the user-interface thread.
class MainSession {
public:
    static constexpr int kResendMs = 10000;
    static constexpr int kKeepAliveMs = 120000;
    static constexpr int kLoginAnimMs = 250;

    MainSession(ZynLink &link, ZynetModel &contacts, MainSessionView &view,
                const TimerFactory &makeTimer);
    ~MainSession();

    // After the login dialog's OK: the previous user goes, the account's folder is
    // entered (locked) and checked (checkAccount), and its options, own record, contacts
    // and layout are read aside; the typed password is checked against the stored one
    // (asking again while it differs). Nothing is written into the folder's records
    // before it matched; then the dialog's changed boxes go into the options read and the
    // stored ones, and what was read becomes the user. Signed in, the user starts and a
    // login is under way.
    SignInOutcome signIn(const QID &qid, std::string typedPassword,
                         std::optional<LoginBoxes> boxes = {});
    // The checks every path that starts a user runs on the entered account folder before
    // anything opens its databases (history_reader.h, account_history.h); what they
    // found is told. A user.db put aside leaves the account without one, for the repair.
    // False when the checking reader cannot be started: then nothing was moved and no
    // user may start.
    bool checkAccount();
    // Plug-ins initialised for the user, then the options applied; a user is loaded from
    // here until unloadUser.
    void startUser();
    bool userLoaded() const { return userLoaded_; }
    void saveFolders();

    void logon(uint32_t status);
    void onHostFound(uint64_t token, std::optional<uint32_t> address);
    void onConnect(bool ok);
    void onLoginReply(uint8_t error, uint32_t publicIp);
    void logout();
    void unloadUser();

    void setOnline() { setStatus(0); }
    void setAway() { setStatus(2); }
    void setInvisible() { setStatus(3); }
    void setOffline();
    void updateStatusDisplay();

    // The contact of qid placed in folder (a new one when there is none).
    ZynContact *addContact(const QID &qid, int folder);

    uint32_t wantedStatus() const { return wantedStatus_; }
    bool lookUpPending() const { return lookUpToken_ != 0; }
    bool loggingIn() const { return loggingIn_; }
    // -1 nothing pending; 0 a new number, 1 an existing number was just set up.
    int newAccountMode = -1;

    Timer &resendTimer() { return *resendTimer_; }
    Timer &keepAliveTimer() { return *keepAliveTimer_; }
    Timer &loginAnimTimer() { return *loginAnimTimer_; }

private:
    void setStatus(uint32_t status);
    void connectServer();
    void connectAddr(std::optional<uint32_t> address);
    void cancelLookUp();
    // The sequence numbers of the session's requests still waiting for an answer.
    std::vector<uint16_t> waitingRequests() const;
    // Every contact's and joined group's item leaves the list, so nothing shows what goes
    // with the user.
    void removeUserItems();

    ZynLink &link_;
    ZynetModel &contacts_;
    MainSessionView &view_;
    std::unique_ptr<Timer> resendTimer_;
    std::unique_ptr<Timer> keepAliveTimer_;
    std::unique_ptr<Timer> loginAnimTimer_;
    uint32_t wantedStatus_ = 1;
    bool userLoaded_ = false;
    // From logon to the login reply or the end of the attempt.
    bool loggingIn_ = false;
    uint64_t lookUpToken_ = 0;
    uint64_t lastToken_ = 0;
    int loginFrame_ = 0;
};
