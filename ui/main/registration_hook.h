#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "ui/app/link_bridge.h"

class CZynDlg;

// The registration wizard's side of the main window. The wizard installs itself here;
// until it does, asking for it shows nothing and signs nobody in.
class RegistrationEvents : public SignInEvents {
public:
    // The server's address looked up for the wizard; nothing when not found.
    virtual void onHostFound(std::optional<uint32_t> address) = 0;

protected:
    ~RegistrationEvents() = default;
};

struct RegistrationHooks {
    // Runs the wizard (after the login dialog's register button, with no account yet,
    // or to repair a damaged one); true when a user is signed in through it. Until the
    // wizard is installed: a line on standard error, and no user.
    std::function<bool(CZynDlg &)> run;
    // A successful login reply: mode 0 right after the wizard made a new number, 1 after
    // it set up an existing one, -1 any other login.
    std::function<void(CZynDlg &, int mode)> afterLogin = [](CZynDlg &, int) {};
    // The user is unloaded: what a registration left for its first login does not carry
    // over to another account's.
    std::function<void()> unloadUser = [] {};
    // While the wizard is open it takes the sign-in events and look-up answers; null
    // otherwise.
    RegistrationEvents *openWizard = nullptr;
};

RegistrationHooks &registrationHooks();

// Installs the registration wizard's run and first-login steps (zyn_dlg_register.cpp).
void InstallRegistration();
