#pragma once

#include <wx/panel.h>

#include <functional>
#include <string>

#include "ui/widgets/proxy_check_model.h"
#include "ui/widgets/proxy_edit_model.h"

class wxButton;
class wxCheckBox;
class wxChoice;
class wxTextCtrl;

enum : int {
    IDC_PROXY_USE = 1082,
    IDC_PROXY_TYPE = 1081,
    IDC_PROXY_HOST = 156,
    IDC_PROXY_PORT = 163,
    IDC_PROXY_USER = 1083,
    IDC_PROXY_PASSWORD = 1084,
    IDC_PROXY_RESOLVE = 1087,
    IDC_PROXY_TEST = 1085,
};

// The proxy settings of the network pages (the registration wizard's and the
// options'): use a proxy, its type, and the fields of that type's record, with the
// test button. The fields of each type are kept when the type changes.
class ProxyPanel : public wxPanel {
public:
    // The host an HTTP test tunnels to.
    using ServerHost = std::function<std::string()>;

    // Shows the records of model, the type given (SOCKS5 for any but HTTP) first.
    ProxyPanel(wxWindow *parent, const ProxyEditModel &model, bool useProxy, int type,
               ServerHost serverHost);

    bool useProxy() const;
    int proxyType() const { return model_.type(); }
    const ProxyInfo &record(int type) const { return model_.record(type); }
    // Stores the shown fields into the shown type's record; false, saying so, when the
    // port does not read.
    bool Save();

    // Proxy type, fields, test and resolve-locally are enabled only while the use-proxy
    // box is on.
    void enableProxyControls();
    void OnSelProxyType();
    void OnTestProxy();

private:
    ProxyFields ShownFields() const;
    void ShowFields(const ProxyFields &fields);
    void ReportTest(bool ok);
    void SayPortUnreadable();

    ProxyEditModel model_;
    ProxyCheck check_;
    ServerHost serverHost_;
    wxCheckBox *use_;
    wxChoice *type_;
    wxTextCtrl *host_;
    wxTextCtrl *port_;
    wxTextCtrl *user_;
    wxTextCtrl *password_;
    wxCheckBox *resolve_;
    wxButton *test_;
};
