/*
 * Connects the registration hooks to the open wizard's Finish page for the length of one modal
 * run. An OpenWizardEvents registers itself as the hooks' openWizard and forwards each event,
 * dropping the arguments the page does not use.
 */
#include "ui/register/wizard_events.h"

#include "core/link.h"
#include "ui/register/reg_finish_dlg.h"
#include "ui/register/reg_wizard.h"

namespace {

constexpr uint32_t kLookUpFailed = 0xFFFFFFFF;

}  // namespace

OpenWizardEvents::OpenWizardEvents(CRegWizard &wizard) : finish_(wizard.finishPage()) {
    registrationHooks().openWizard = this;
}

OpenWizardEvents::~OpenWizardEvents() {
    // Cleared only while it is still the registered one, so it never unhooks a later registration.
    if (registrationHooks().openWizard == this) registrationHooks().openWizard = nullptr;
}

void OpenWizardEvents::onHostFound(std::optional<uint32_t> address) {
    // A failed look-up arrives as no address and is passed on as kLookUpFailed.
    finish_.onHostFound(address.value_or(kLookUpFailed));
}

void OpenWizardEvents::onConnect(bool ok) {
    finish_.onConnect(ok);
}

void OpenWizardEvents::onLoginReply(uint8_t error, uint32_t) {
    finish_.onLoginReply(error);
}

void OpenWizardEvents::onNewUIN(const QID &qid) {
    finish_.onNewUIN(qid);
}

void OpenWizardEvents::onContactListReply(const std::vector<QID> &) {
    finish_.onContactListReply();
}

void OpenWizardEvents::onRemoteContactListReply(const std::string &domain,
                                                const std::vector<QID> &) {
    finish_.onDomainReply(domain);
}

RegisterHost::WizardOutcome RunRegWizard(wxWindow *parent, ZynLink &link) {
    CRegWizard wizard(parent, link);
    {
        // Destroyed right after the modal run, so no event reaches the page while the outcome is
        // read.
        OpenWizardEvents events(wizard);
        wizard.RunModal();
    }
    RegisterHost::WizardOutcome outcome;
    outcome.done = wizard.done();
    outcome.mode = wizard.mode();
    if (outcome.done) wizard.getData(link.myInfo, &link.options);
    return outcome;
}
