/*
 * Passes sign-in events to the open registration wizard, found through the link's window registry,
 * and collects the contacts it downloads. Each handler returns false when no wizard is open, so
 * the main window handles the event itself.
 */
#include "ui/register/registration_relay.h"

#include "core/link.h"
#include "ui/register/reg_finish_dlg.h"
#include "ui/register/reg_wizard.h"

RegisterHost::WizardOutcome RegistrationRelay::runWizard(wxWindow *parent) {
    CRegWizard wizard(parent, link_);
    wizard.RunModal();
    RegisterHost::WizardOutcome outcome;
    outcome.done = wizard.done();
    outcome.mode = wizard.mode();
    // Downloaded contacts are not taken from the wizard here; the handlers below collect them.
    if (outcome.done) wizard.getData(link_.myInfo, &link_.options);
    return outcome;
}

CRegWizard *RegistrationRelay::openWizard() const {
    // Null when no window is registered as WINDOW_REG_WIZARD or when that window is not a
    // CRegWizard.
    return dynamic_cast<CRegWizard *>(link_.findWindow(WINDOW_REG_WIZARD));
}

bool RegistrationRelay::onConnect(bool ok) {
    CRegWizard *wizard = openWizard();
    if (!wizard) return false;
    wizard->finishPage().onConnect(ok);
    return true;
}

void RegistrationRelay::onNewUIN(const QID &qid) {
    link_.myInfo.qid = qid;
    if (CRegWizard *wizard = openWizard()) wizard->finishPage().onNewUIN(qid);
}

bool RegistrationRelay::onLoginReply(uint8_t error) {
    CRegWizard *wizard = openWizard();
    if (!wizard) return false;
    wizard->finishPage().onLoginReply(error);
    return true;
}

bool RegistrationRelay::onContactListReply(const std::vector<QID> &contacts) {
    CRegWizard *wizard = openWizard();
    if (!wizard) return false;
    // The contact list replaces any earlier download. The remote list is then appended after it,
    // keeping the server's order.
    downloadedContacts = contacts;
    wizard->finishPage().onContactListReply();
    return true;
}

bool RegistrationRelay::onRemoteContactListReply(const std::string &domain,
                                                 const std::vector<QID> &contacts) {
    CRegWizard *wizard = openWizard();
    if (!wizard) return false;
    downloadedContacts.insert(downloadedContacts.end(), contacts.begin(), contacts.end());
    wizard->finishPage().onDomainReply(domain);
    return true;
}
