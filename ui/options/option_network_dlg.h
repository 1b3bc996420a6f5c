#pragma once

#include <cstdint>
#include <string>

#include "platform/gui/property_page.h"

class ProxyPanel;
class ZynOption;
class wxTextCtrl;

// The options sheet's network page: the proxy settings with their test. The server
// the account uses is carried through unchanged in hidden fields. Both proxy records
// stay in the page while the type switches; the options take them only on OK.
class COptionNetworkDlg : public PropertyPage {
public:
    static constexpr int kTemplateId = 158;

    explicit COptionNetworkDlg(ZynOption &options);

    void OnInitPage() override;
    bool OnKillActive() override;
    void OnOK() override;

    ProxyPanel *proxyPanel() const { return proxy_; }

private:
    ZynOption &options_;
    std::string host_;
    uint16_t port_;
    ProxyPanel *proxy_ = nullptr;
    wxTextCtrl *hostText_ = nullptr;
};
