#pragma once

#include "core/zyn_window.h"
#include "platform/gui/wizard_sheet.h"
#include "ui/register/reg_data_model.h"
#include "ui/register/reg_wizard_model.h"
#include "ui/register/register_flow_model.h"

class CRegFinishDlg;
class LinkBridge;
class ZynLink;
class ZynOption;
class ZynUser;

// The modal wizard that brings an account onto this computer: a new number from the
// server, or an existing number with its contact lists. While it runs it is the link's
// WINDOW_REG_WIZARD window; the caller looks only at done() and, when it is set, takes
// the data with getData.
class CRegWizard : public WizardSheet, public ZynWindow, private RegServer {
public:
    CRegWizard(wxWindow *parent, ZynLink &link);

    bool done() const { return model_.done(); }
    // The mode the Mode page was left in: REG_MODE_NEW or REG_MODE_EXISTING.
    int mode() const { return model_.mode; }
    // The account and, when options are given, the server and proxy settings.
    void getData(ZynUser &user, ZynOption *options) const;

    // The page the server's answers go to.
    CRegFinishDlg &finishPage() const { return *finish_; }
    // A time-out of the pending request.
    void onSendError(uint32_t seq) override;
    // Leaves the registry and ends the modal run as cancelled.
    void close() override;

    ZynLink &link() const { return link_; }
    RegWizardModel &model() { return model_; }
    RegProfile &profile() { return profile_; }
    RegNetwork &network() { return network_; }
    // Shows the model's wizard buttons and Cancel.
    void ShowButtons();

private:
    uint32_t registerNewUin() override;
    uint32_t login(uint32_t uin, const std::string &password) override;
    uint32_t getContactList() override;
    uint32_t getRemoteContactList() override;
    void logout() override;

    ZynLink &link_;
    RegWizardModel model_;
    RegProfile profile_;
    RegNetwork network_;
    CRegFinishDlg *finish_;
};

// Runs the wizard modally over parent, its finish page the bridge's sign-in owner
// meanwhile; when it succeeded, its data is copied into the link's own record and
// options.
RegisterHost::WizardOutcome RunRegWizard(wxWindow *parent, ZynLink &link, LinkBridge &bridge);
