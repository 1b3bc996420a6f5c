// The main window's side of registration: what the registration hook may ask of it.

#include <wx/msgout.h>

#include <string>
#include <vector>

#include "core/records.h"
#include "ui/app/registration_hook.h"
#include "ui/main/zyn_dlg.h"
#include "ui/widgets/zynet_ctrl.h"
#include "ui/widgets/zynet_model.h"

namespace {

// Adapts the main window to RegistrationSite: each override forwards to the dialog itself, its
// session or its contact list, so the hook never needs CZynDlg's own type.
class MainWindowSite final : public RegistrationSite {
public:
    explicit MainWindowSite(CZynDlg &dlg) : dlg_(dlg) {}

    ZynLink &link() override { return dlg_.GetLink(); }
    wxWindow *window() override { return &dlg_; }
    void unloadUser() override { dlg_.UnloadUser(); }
    void showAccountInUse() override { static_cast<MainSessionView &>(dlg_).showAccountInUse(); }
    bool checkAccount() override { return dlg_.session().checkAccount(); }
    void startResendTimer() override { dlg_.session().resendTimer().start(MainSession::kResendMs); }
    // Every folder is dropped and the names are added in their order, then folder 0 is selected;
    // an empty list still selects folder 0.
    void resetFolders(const std::vector<std::string> &names) override {
        ZynetModel &list = dlg_.contactList().model();
        list.removeAllFolders();
        for (const std::string &name : names) list.addFolder(name);
        list.setSelFolder(0);
    }
    void addContact(const QID &qid, int folder) override { dlg_.AddContact(qid, folder); }
    // Saved before the refresh, so the list redraws the folders as they were just stored.
    void saveFolders() override {
        dlg_.SaveFolders();
        dlg_.contactList().Refresh();
    }
    // The mode is stored before startUser and logon run, because onLoginReply reads a mode of 0 or
    // more as a login that ends the wizard.
    void startUserAndLogon(int newAccountMode) override {
        dlg_.session().newAccountMode = newAccountMode;
        dlg_.session().startUser();
        dlg_.session().logon(STATUS_ONLINE);
    }

private:
    CZynDlg &dlg_;
};

}  // namespace

// Returns what the installed hook returns; with no hook it writes a notice to stderr and returns
// false, which OnMainRegWizard answers by closing the window.
bool CZynDlg::DoRegister() {
    RegistrationHooks &hooks = registrationHooks();
    if (!hooks.run) {
        wxMessageOutputStderr().Printf(
            "Talvo: the registration wizard is asked for but not installed\n");
        return false;
    }
    // The site lives on this stack frame, so the hook may use it only until it returns.
    MainWindowSite site(*this);
    return hooks.run(site);
}
