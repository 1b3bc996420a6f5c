#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/qid.h"
#include "ui/register/register_flow_model.h"

class CRegWizard;
class ZynLink;
class wxWindow;

// The main window's side of registration: it runs the wizard and hands it the sign-in
// events while it is open (the link's registry holds it as WINDOW_REG_WIZARD), and it
// keeps the contact lists the wizard downloads. Each on... returns true when the
// wizard took the event, so the main window skips its own handling.
class RegistrationRelay {
public:
    explicit RegistrationRelay(ZynLink &link) : link_(link) {}

    // Runs the wizard modally over parent; when it succeeded, its data is copied into
    // the link's own record and options.
    RegisterHost::WizardOutcome runWizard(wxWindow *parent);

    bool onConnect(bool ok);
    // The own key becomes qid whether or not the wizard is open.
    void onNewUIN(const QID &qid);
    bool onLoginReply(uint8_t error);
    bool onContactListReply(const std::vector<QID> &contacts);
    bool onRemoteContactListReply(const std::string &domain, const std::vector<QID> &contacts);

    RegisterFlowModel &flow() { return flow_; }
    // The contact lists the wizard downloaded, in order; the first login takes them.
    std::vector<QID> downloadedContacts;

private:
    CRegWizard *openWizard() const;

    ZynLink &link_;
    RegisterFlowModel flow_;
};
