#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/qid.h"
#include "core/user_files.h"

// What registration asks of the main window, step by step (the main window owns the
// link, the user folder, the contact list and the timers).
class RegisterHost {
public:
    struct WizardOutcome {
        bool done = false;
        int mode = 0;
        // The contact lists an existing number's wizard downloaded, in order.
        std::vector<QID> downloaded;
    };

    // Logs the current user out and unloads it.
    virtual void unloadUser() = 0;
    // The resend timer that retransmits the wizard's requests.
    virtual void startResendTimer() = 0;
    // Runs the wizard modally; when it succeeded, its data is already in the own record
    // and options (CRegWizard::getData).
    virtual WizardOutcome runWizard() = 0;
    // The own record's key, as the wizard left it.
    virtual QID ownQid() = 0;
    // The recent-accounts file, the user folder as data folder, the new account's
    // defaults (sounds, flags, replies, idle, the five folders).
    virtual void addAccount(const QID &qid) = 0;
    // Enters the account's folder as a sign-in does, holding it against other programs.
    // Nothing when it cannot be held: the user was told, and no user is loaded.
    virtual std::optional<std::string> openUserFolder(const QID &qid) = 0;
    // The checks every path that starts a user runs, on the entered folder, before
    // anything opens its databases. False when no user may start: the user was told, and
    // no user is loaded.
    virtual bool checkAccount() = 0;
    virtual void initAccountDefaults() = 0;
    virtual void saveOptions() = 0;
    virtual void saveUser() = 0;
    virtual void addContact(const QID &qid, int folder) = 0;
    virtual void saveFolders() = 0;
    // Starts the user and signs in online.
    virtual void startUserAndLogon() = 0;

protected:
    ~RegisterHost() = default;
};

// The requests that follow the first successful login of a new account.
struct FirstLoginRequests {
    bool uploadProfile = false;    // UDP_UPDATE_INFO of the own profile, no password
    bool askMyInfo = false;        // UDP_GET_MY_INFO
    std::vector<QID> askUserInfo;  // UDP_GET_USER_INFO, one each, in this order
};

// The main window's registration: running the wizard and making its account, the
// contact lists the wizard downloads, and the requests after the first login. An
// existing number's profile is blank on this computer until the server's copy arrives:
// until then the account is marked (a file in its folder), every login asks for the
// profile again, and the blank profile is never uploaded.
class RegisterFlowModel {
public:
    // CZynDlg::DoRegister; true when an account was made and its sign-in started.
    bool doRegister(RegisterHost &host);

    // A login succeeded for the account in userFolder: what to ask or send now. The
    // pending mode and the downloaded contacts are used once.
    FirstLoginRequests onLoginSucceeded(const std::string &userFolder);
    // The user is unloaded: nothing is pending for the next login.
    void onUnloadUser() {
        newAccountMode_ = -1;
        downloaded_.clear();
    }

    int newAccountMode() const { return newAccountMode_; }

private:
    int newAccountMode_ = -1;
    std::vector<QID> downloaded_;
};
