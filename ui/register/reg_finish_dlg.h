#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/qid.h"
#include "platform/gui/host_lookup.h"
#include "platform/gui/property_page.h"
#include "ui/app/link_bridge.h"

class CAnimFace;
class CRegWizard;
class wxStaticBox;
class wxStaticText;

enum : int {
    IDC_REG_FINISH_BOX = 1083,
    IDC_REG_FINISH_TEXT = 1082,
    IDC_REG_FINISH_FACE = 1105,
};

// The last page: connects to the server and registers the new number, or logs in with
// the existing one and downloads its contact lists, showing how it goes. While the
// wizard runs it is the bridge's sign-in owner: the connection's outcome and the
// server's answers come to it.
class CRegFinishDlg : public PropertyPage, public SignInEvents {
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
    void onConnect(bool ok) override;
    // The new number becomes the own record's key.
    void onNewUIN(const QID &qid) override;
    void onLoginReply(uint8_t error, uint32_t publicIp) override;
    void onContactListReply(const std::vector<QID> &contacts) override;
    void onRemoteContactListReply(const std::string &domain,
                                  const std::vector<QID> &contacts) override;
    void onTimeout(uint32_t seq);
    void showFailure();
    // The contact lists downloaded for an existing number, in order.
    const std::vector<QID> &downloaded() const { return downloaded_; }

private:
    // The model's display on the page and its buttons on the wizard.
    void ShowDisplay();

    CRegWizard &wizard_;
    AsyncHostLookup lookup_;
    wxStaticBox *box_ = nullptr;
    wxStaticText *text_ = nullptr;
    CAnimFace *face_ = nullptr;
    std::vector<QID> downloaded_;
};
