#include "ui/register/register_flow_model.h"

#include <cstdio>
#include <fstream>


namespace {

constexpr int kModeNew = 0;
constexpr int kModeExisting = 1;

std::string pendingPath(const std::string &userFolder) {
    return userFolder + kProfilePendingFile;
}

}  // namespace

bool RegisterFlowModel::doRegister(RegisterHost &host) {
    host.unloadUser();
    newAccountMode_ = -1;
    host.startResendTimer();
    RegisterHost::WizardOutcome outcome = host.runWizard();
    if (!outcome.done) return false;
    newAccountMode_ = outcome.mode;
    QID qid = host.ownQid();
    host.addAccount(qid);
    std::string folder = host.openUserFolder(qid);
    host.initAccountDefaults();
    if (outcome.mode == kModeExisting) {
        std::ofstream(pendingPath(folder)).flush();
    } else {
        std::remove(pendingPath(folder).c_str());
    }
    host.saveOptions();
    host.saveUser();
    if (outcome.mode == kModeExisting) {
        for (const QID &contact : host.downloadedContacts()) host.addContact(contact, 0);
    }
    host.saveFolders();
    host.startUserAndLogon();
    return true;
}

FirstLoginRequests RegisterFlowModel::onLoginSucceeded(const std::string &userFolder,
                                                      std::vector<QID> &downloaded) {
    FirstLoginRequests requests;
    if (newAccountMode_ == kModeNew) requests.uploadProfile = true;
    if (newAccountMode_ == kModeExisting || ownProfilePending(userFolder)) requests.askMyInfo = true;
    if (newAccountMode_ == kModeExisting) {
        requests.askUserInfo = std::move(downloaded);
        downloaded.clear();
    }
    newAccountMode_ = -1;
    return requests;
}

void RegisterFlowModel::onMyInfo(const std::string &userFolder) {
    std::remove(pendingPath(userFolder).c_str());
}
