#pragma once

#include "platform/gui/property_page.h"

class CRegWizard;
class ProxyPanel;
class wxComboBox;
class wxTextCtrl;

// The network page: the proxy settings (shared with the options' network page). The
// server is fixed for the wizard: the first line of data/host.txt and port 8000, in
// controls that stay hidden.
class CRegNetworkDlg : public PropertyPage {
public:
    explicit CRegNetworkDlg(CRegWizard &wizard);

    void OnInitPage() override;
    void OnSetActive() override;
    int OnWizardBack() override;
    int OnWizardNext() override;
    // Stores the fields into the wizard's network settings; a port that does not read
    // keeps the page.
    bool OnKillActive() override;

    ProxyPanel &proxyPanel() const { return *proxy_; }

private:
    CRegWizard &wizard_;
    ProxyPanel *proxy_ = nullptr;
    wxComboBox *host_ = nullptr;
    wxTextCtrl *port_ = nullptr;
};
