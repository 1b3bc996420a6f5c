#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/main/registration_hook.h"
#include "ui/register/register_flow_model.h"

class CRegFinishDlg;
class CRegWizard;
class ZynLink;
class wxWindow;

// While the wizard is open it takes the main window's sign-in events and the server
// look-up's answer: it stands in the registration hook's openWizard from construction
// to destruction.
class OpenWizardEvents final : public RegistrationEvents {
public:
    explicit OpenWizardEvents(CRegWizard &wizard);
    ~OpenWizardEvents();
    OpenWizardEvents(const OpenWizardEvents &) = delete;
    OpenWizardEvents &operator=(const OpenWizardEvents &) = delete;

    void onHostFound(std::optional<uint32_t> address) override;
    void onConnect(bool ok) override;
    void onLoginReply(uint8_t error, uint32_t publicIp) override;
    void onNewUIN(const QID &qid) override;
    void onContactListReply(const std::vector<QID> &contacts) override;
    void onRemoteContactListReply(const std::string &domain,
                                  const std::vector<QID> &contacts) override;

private:
    CRegFinishDlg &finish_;
};

// Runs the wizard modally over parent; when it succeeded, its data is copied into the
// link's own record and options.
RegisterHost::WizardOutcome RunRegWizard(wxWindow *parent, ZynLink &link);
