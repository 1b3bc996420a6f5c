/*
 * Builds the network page around a proxy panel, with the server host and port in hidden controls.
 * When the page is left it copies all of them into the wizard's network settings. Next and Back
 * defer to the wizard model.
 */
#include "ui/register/reg_network_dlg.h"

#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <optional>

#include "platform/gui/text_codec.h"
#include "ui/app/zyn_app.h"
#include "ui/register/reg_control_ids.h"
#include "ui/register/reg_wizard.h"
#include "ui/widgets/int_field_model.h"
#include "ui/widgets/proxy_panel.h"

CRegNetworkDlg::CRegNetworkDlg(CRegWizard &wizard)
    : PropertyPage(REG_PAGE_NETWORK, wxString::FromUTF8("网络设置")), wizard_(wizard) {}

void CRegNetworkDlg::OnInitPage() {
    RegNetwork &net = wizard_.network();
    host_ = new wxComboBox(this, IDC_REG_SERVER_HOST);
    if (theApp) theApp->FillComboFromFile(host_, "host.txt");
    // The first host in the file is preselected; an empty file leaves the host empty.
    if (host_->GetCount() > 0) host_->SetSelection(0);
    port_ = new wxTextCtrl(this, IDC_REG_SERVER_PORT, wxString::Format("%u", net.port));
    host_->Hide();
    port_->Hide();
    proxy_ = new ProxyPanel(this, ProxyEditModel(), false, PROXY_SOCKS5,
                            [this] { return textToGbk(host_->GetValue()); });
    auto *outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(proxy_, wxSizerFlags().Expand().Border(wxALL, 16));
    SetSizer(outer);
}

void CRegNetworkDlg::OnSetActive() {
    wizard_.model().activate(REG_PAGE_NETWORK);
    wizard_.ShowButtons();
}

int CRegNetworkDlg::OnWizardBack() {
    return wizard_.model().backPage(REG_PAGE_NETWORK);
}

int CRegNetworkDlg::OnWizardNext() {
    return wizard_.model().nextPage(REG_PAGE_NETWORK);
}

bool CRegNetworkDlg::OnKillActive() {
    // A proxy panel that will not save keeps the page and leaves the settings untouched.
    if (!proxy_->Save()) return false;
    RegNetwork &net = wizard_.network();
    net.host = textToGbk(host_->GetValue());
    std::optional<long> port = readIntField(textToGbk(port_->GetValue()));
    // An unreadable or out-of-range port, such as 0 or 70000, keeps the previous port.
    if (port && *port > 0 && *port <= 65535) net.port = static_cast<uint16_t>(*port);
    net.useProxy = proxy_->useProxy();
    net.proxyType = proxy_->proxyType();
    net.proxies[0] = proxy_->record(0);
    net.proxies[1] = proxy_->record(1);
    return true;
}
