// The main window's registration: the wizard run through the registration hook, the
// account it makes, and the requests after that account's first login.

#include <string>
#include <vector>

#include "core/link.h"
#include "core/udp_session.h"
#include "core/user_files.h"
#include "ui/app/zyn_app.h"
#include "ui/main/registration_hook.h"
#include "ui/main/zyn_dlg.h"
#include "ui/register/account_defaults.h"
#include "ui/register/account_defaults_model.h"
#include "ui/register/register_flow_model.h"
#include "ui/register/wizard_events.h"
#include "ui/widgets/zynet_ctrl.h"
#include "ui/widgets/zynet_model.h"

namespace {

// The main window's steps of CZynDlg::DoRegister.
class MainWindowSteps final : public RegisterHost {
public:
    explicit MainWindowSteps(CZynDlg &dlg) : dlg_(dlg), link_(dlg.GetLink()) {}

    void unloadUser() override { dlg_.UnloadUser(); }
    void startResendTimer() override {
        dlg_.session().resendTimer().start(MainSession::kResendMs);
    }
    WizardOutcome runWizard() override { return RunRegWizard(&dlg_, link_); }
    QID ownQid() override { return link_.myInfo.qid; }
    const std::vector<QID> &downloadedContacts() override { return dlg_.downloadedContacts; }
    void addAccount(const QID &qid) override { ::addAccount(qid); }
    std::string openUserFolder(const QID &qid) override {
        std::string folder(theApp->GetUserDir(qid).fn_str());
        setDataDir(folder);
        return folder;
    }
    void initAccountDefaults() override {
        applyAccountOptions(link_.options, std::string(theApp->programDir.fn_str()));
        SaveDefaultReplies();
        ZynetModel &list = dlg_.contactList().model();
        list.removeAllFolders();
        for (const std::string &name : DefaultFolderNames()) list.addFolder(name);
        list.setSelFolder(0);
    }
    void saveOptions() override { ::saveOptions(link_.options); }
    void saveUser() override { ::saveUser(link_.myInfo); }
    void addContact(const QID &qid, int folder) override { dlg_.AddContact(qid, folder); }
    void saveFolders() override {
        dlg_.SaveFolders();
        dlg_.contactList().Refresh();
    }
    void startUserAndLogon() override {
        dlg_.StartUser();
        dlg_.Logon(STATUS_ONLINE);
    }

private:
    CZynDlg &dlg_;
    ZynLink &link_;
};

// One main window, one registration.
RegisterFlowModel &registration() {
    static RegisterFlowModel flow;
    return flow;
}

bool runRegistration(CZynDlg &dlg) {
    MainWindowSteps steps(dlg);
    if (!registration().doRegister(steps)) return false;
    dlg.session().newAccountMode = registration().newAccountMode();
    return true;
}

void afterEachLogin(CZynDlg &dlg, int) {
    ZynLink &link = dlg.GetLink();
    std::string folder(theApp->GetUserDir(link.myInfo.qid).fn_str());
    FirstLoginRequests requests = registration().onLoginSucceeded(folder, dlg.downloadedContacts);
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
