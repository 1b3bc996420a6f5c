/*
 * Builds the network page around a ProxyPanel. The server host and port are copied at
 * construction, kept only in hidden fields and written back unchanged on OK. Leaving the page is
 * allowed only when the panel's Save succeeds, and OnOK copies the use-proxy flag, the proxy type
 * and every proxy record from the panel into the options.
 */
#include "ui/options/option_network_dlg.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "core/records.h"
#include "platform/gui/text_codec.h"
#include "ui/options/option_control_ids.h"
#include "ui/widgets/proxy_panel.h"

COptionNetworkDlg::COptionNetworkDlg(ZynOption &options)
    : PropertyPage(kTemplateId, wxString::FromUTF8("网络设置")),
      options_(options),
      host_(options.host),
      port_(options.port) {}

void COptionNetworkDlg::OnInitPage() {
    hostText_ = new wxTextCtrl(this, IDC_OPT_SERVER_HOST, textFromGbk(host_));
    auto *port = new wxTextCtrl(this, IDC_OPT_SERVER_PORT, wxString::Format("%u", port_));
    auto *connection = new wxChoice(this, IDC_OPT_CONNECTION_TYPE);
    connection->Disable();
    for (wxWindow *hidden : std::initializer_list<wxWindow *>{hostText_, port, connection})
        hidden->Hide();

    // The panel gets the host through a callback that reads the hidden field and converts it back
    // with textToGbk.
    proxy_ = new ProxyPanel(
        this, ProxyEditModel(options_.proxies), (options_.flags & OPT_USE_PROXY) != 0,
        options_.proxyType, [this] { return textToGbk(hostText_->GetValue()); },
        wxString::FromUTF8("代理设置"));
    auto *top = new wxBoxSizer(wxVERTICAL);
    top->Add(proxy_, wxSizerFlags().Expand().Border(wxALL, 10));
    SetSizer(top);
}

bool COptionNetworkDlg::OnKillActive() {
    return proxy_->Save();
}

void COptionNetworkDlg::OnOK() {
    options_.host = host_;
    options_.port = port_;
    options_.flags =
        proxy_->useProxy() ? options_.flags | OPT_USE_PROXY : options_.flags & ~OPT_USE_PROXY;
    options_.proxyType = static_cast<uint8_t>(proxy_->proxyType());
    for (int type = 0; type < ProxyEditModel::kTypeCount; ++type)
        options_.proxies[type] = proxy_->record(type);
}
