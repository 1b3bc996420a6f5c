#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/qid.h"

class ZynLink;
class wxWindow;

// What registration asks of the main window, which owns the link, the signed-in user,
// the contact list and the timers.
class RegistrationSite {
public:
    virtual ZynLink &link() = 0;
    // The wizard's parent.
    virtual wxWindow *window() = 0;
    // Logs the current user out and unloads it.
    virtual void unloadUser() = 0;
    // Box 567: another program has the account signed in.
    virtual void showAccountInUse() = 0;
    // The sign-in's checks of the entered account folder (MainSession::checkAccount).
    virtual bool checkAccount() = 0;
    // The resend timer that retransmits the wizard's requests.
    virtual void startResendTimer() = 0;
    // The contact list's folders, replaced by these, the first one selected.
    virtual void resetFolders(const std::vector<std::string> &names) = 0;
    virtual void addContact(const QID &qid, int folder) = 0;
    // Stores the folders and redraws the list.
    virtual void saveFolders() = 0;
    // Starts the user and signs in online; mode is the new account's (0 a new number,
    // 1 an existing one), for the first login reply.
    virtual void startUserAndLogon(int newAccountMode) = 0;

protected:
    ~RegistrationSite() = default;
};

struct RegistrationHooks {
    // Runs the wizard (after the login dialog's register button, with no account yet,
    // or to repair a damaged one); true when a user is signed in through it. Until the
    // wizard is installed: a line on standard error, and no user.
    std::function<bool(RegistrationSite &)> run;
    // Any successful login reply: what a registration left for the account's first
    // login is asked or sent.
    std::function<void(ZynLink &)> afterLogin = [](ZynLink &) {};
    // The user is unloaded: what a registration left for its first login does not carry
    // over to another account's.
    std::function<void()> unloadUser = [] {};
};

RegistrationHooks &registrationHooks();
