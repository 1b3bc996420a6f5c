/*
 * Runs one registration through RegisterHost in a fixed order. The folder is entered and checked
 * before anything is saved, so a refused account writes no files. The mode and the downloaded
 * contacts are kept for the requests of the first login.
 */
#include "ui/register/register_flow_model.h"

namespace {

constexpr int kModeNew = 0;
constexpr int kModeExisting = 1;

}  // namespace

bool RegisterFlowModel::doRegister(RegisterHost &host) {
    host.unloadUser();
    newAccountMode_ = -1;
    downloaded_.clear();
    host.startResendTimer();
    RegisterHost::WizardOutcome outcome = host.runWizard();
    if (!outcome.done) return false;
    QID qid = host.ownQid();
    // Nothing is kept of an account whose folder another program holds.
    std::optional<std::string> entered = host.openUserFolder(qid);
    if (!entered || !host.checkAccount()) return false;
    const std::string &folder = *entered;
    newAccountMode_ = outcome.mode;
    host.addAccount(qid);
    host.initAccountDefaults();
    // An existing number stays marked until the server's copy of its profile arrives.
    setOwnProfilePending(folder, outcome.mode == kModeExisting);
    host.saveOptions();
    host.saveUser();
    if (outcome.mode == kModeExisting) {
        downloaded_ = std::move(outcome.downloaded);
        // Downloaded contacts all go into folder 0, in the order they were received.
        for (const QID &contact : downloaded_) host.addContact(contact, 0);
    }
    host.saveFolders();
    host.startUserAndLogon();
    return true;
}

FirstLoginRequests RegisterFlowModel::onLoginSucceeded(const std::string &userFolder) {
    FirstLoginRequests requests;
    if (newAccountMode_ == kModeNew) requests.uploadProfile = true;
    if (newAccountMode_ == kModeExisting || ownProfilePending(userFolder))
        requests.askMyInfo = true;
    if (newAccountMode_ == kModeExisting) {
        requests.askUserInfo = std::move(downloaded_);
        downloaded_.clear();
    }
    // Reset, so later logins ask for the own profile only while the mark remains.
    newAccountMode_ = -1;
    return requests;
}
