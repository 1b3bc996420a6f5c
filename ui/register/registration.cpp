// The registration the main window runs through its hook: the wizard, the account it
// makes, and the requests after that account's first login.

#include <string>
#include <vector>

#include "core/link.h"
#include "core/storage_lock.h"
#include "core/udp_session.h"
#include "core/user_files.h"
#include "platform/gui/message_box.h"
#include "ui/app/registration_hook.h"
#include "ui/app/zyn_app.h"
#include "ui/register/account_defaults.h"
#include "ui/register/account_defaults_model.h"
#include "ui/register/reg_wizard.h"
#include "ui/register/reg_wizard_model.h"
#include "ui/register/register_flow_model.h"
#include "ui/register/register_windows.h"

namespace {

constexpr int kFolderUnavailableText = 683;

// The registration's steps on the main window and the application's folders.
class SiteSteps final : public RegisterHost {
public:
    SiteSteps(RegistrationSite &site, const RegisterFlowModel &flow)
        : site_(site), link_(site.link()), flow_(flow) {}

    void unloadUser() override {
        // An existing number's wizard starts from the number and password the own record
        // holds (a repair: those the user signed in with).
        const QID qid = link_.myInfo.qid;
        const std::string password = link_.myInfo.passwd;
        site_.unloadUser();
        if (link_.registerMode != REG_MODE_EXISTING) return;
        link_.myInfo.qid = qid;
        link_.myInfo.passwd = password;
    }
    void startResendTimer() override { site_.startResendTimer(); }
    WizardOutcome runWizard() override {
        return RunRegWizard(site_.window(), link_, theApp->linkBridge);
    }
    QID ownQid() override { return link_.myInfo.qid; }
    void addAccount(const QID &qid) override { ::addAccount(qid); }
    std::optional<std::string> openUserFolder(const QID &qid) override {
        std::string folder(theApp->GetUserDir(qid).fn_str());
        UserFolderResult entered = enterUserFolder(folder);
        if (entered == UserFolderResult::Entered) return folder;
        // What the wizard put into the own record and options is no user.
        site_.unloadUser();
        if (entered == UserFolderResult::InUse) {
            site_.showAccountInUse();
        } else {
            MessageBoxById(kFolderUnavailableText, -1, site_.window(), MB_OK | MB_ICONSTOP);
        }
        return {};
    }
    bool checkAccount() override {
        if (site_.checkAccount()) return true;
        site_.unloadUser();
        return false;
    }
    void initAccountDefaults() override {
        applyAccountOptions(link_.options, std::string(theApp->programDir.fn_str()));
        SaveDefaultReplies();
        site_.resetFolders(DefaultFolderNames());
    }
    void saveOptions() override { ::saveOptions(link_.options); }
    void saveUser() override { ::saveUser(link_.myInfo); }
    void addContact(const QID &qid, int folder) override { site_.addContact(qid, folder); }
    void saveFolders() override { site_.saveFolders(); }
    void startUserAndLogon() override { site_.startUserAndLogon(flow_.newAccountMode()); }

private:
    RegistrationSite &site_;
    ZynLink &link_;
    const RegisterFlowModel &flow_;
};

// One main window, one registration.
RegisterFlowModel &registration() {
    static RegisterFlowModel flow;
    return flow;
}

bool runRegistration(RegistrationSite &site) {
    SiteSteps steps(site, registration());
    return registration().doRegister(steps);
}

void afterEachLogin(ZynLink &link) {
    std::string folder(theApp->GetUserDir(link.myInfo.qid).fn_str());
    FirstLoginRequests requests = registration().onLoginSucceeded(folder);
    // An account whose profile the server still has to send never uploads its blank one.
    if (requests.uploadProfile && !ownProfilePending(folder))
        link.udpSession->updateInfo(link.myInfo, false);
    if (requests.askMyInfo) link.udpSession->getMyInfo();
    for (const QID &qid : requests.askUserInfo) link.udpSession->getUserInfo(qid);
}

}  // namespace

void InstallRegistration() {
    RegistrationHooks &hooks = registrationHooks();
    hooks.run = runRegistration;
    hooks.afterLogin = afterEachLogin;
    hooks.unloadUser = [] { registration().onUnloadUser(); };
}
