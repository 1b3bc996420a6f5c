#pragma once

#include <cstdint>
#include <string>

#include "core/qid.h"
#include "platform/gui/host_lookup.h"
#include "platform/gui/property_page.h"

class CAnimFace;
class CRegWizard;
class wxStaticBox;
class wxStaticText;

// The last page: connects to the server and registers the new number, or logs in with
// the existing one and downloads its contact lists, showing how it goes. The main
// window hands it the connection's outcome and the server's answers.
class CRegFinishDlg : public PropertyPage {
public:
    explicit CRegFinishDlg(CRegWizard &wizard);

    void OnInitPage() override;
    // The wizard's data into the link's own record and options, the waiting display,
    // then the connection.
    void OnSetActive() override;
    int OnWizardBack() override;

    void connectServer();
    // The server's address in host order; 0xFFFFFFFF when the look-up failed.
    void onHostFound(uint32_t ip);
    void onConnect(bool ok);
    void onNewUIN(const QID &qid);
    void onLoginReply(uint8_t error);
    void onContactListReply();
    void onDomainReply(const std::string &domain);
    void onTimeout(uint32_t seq);
    void showFailure();

private:
    // The model's display on the page and its buttons on the wizard.
    void ShowDisplay();

    CRegWizard &wizard_;
    AsyncHostLookup lookup_;
    wxStaticBox *box_ = nullptr;
    wxStaticText *text_ = nullptr;
    CAnimFace *face_ = nullptr;
};
