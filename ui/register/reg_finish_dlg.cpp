/*
 * Drives the wizard's last page. It pushes the collected data into the link and connects the UDP
 * session to the server, resolving the server's name itself unless the proxy does so. It forwards
 * each connection and server event to the wizard model and then redraws the page from the model's
 * display state. The model decides the titles, texts and busy state; the page only relays events
 * and shows the result.
 */
#include "ui/register/reg_finish_dlg.h"

#include <arpa/inet.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "core/link.h"
#include "core/udp_session.h"
#include "platform/gui/text_codec.h"
#include "ui/app/zyn_app.h"
#include "ui/register/reg_wizard.h"
#include "ui/widgets/anim_face.h"

namespace {

// Marker that onHostFound receives when the asynchronous look-up yields no address.
constexpr uint32_t kLookUpFailed = 0xFFFFFFFF;

std::string dotted(uint32_t ip) {
    in_addr address{};
    address.s_addr = htonl(ip);
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, text, sizeof text);
    return text;
}

}  // namespace

CRegFinishDlg::CRegFinishDlg(CRegWizard &wizard)
    : PropertyPage(REG_PAGE_FINISH, wxString::FromUTF8("完成")),
      wizard_(wizard),
      lookup_([this](std::optional<uint32_t> address) {
          onHostFound(address ? *address : kLookUpFailed);
      }) {}

void CRegFinishDlg::OnInitPage() {
    box_ = new wxStaticBox(this, IDC_REG_FINISH_BOX, wxString());
    text_ = new wxStaticText(box_, IDC_REG_FINISH_TEXT, wxString(), wxDefaultPosition,
                             wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
    face_ = new CAnimFace(box_, IDC_REG_FINISH_FACE);
    auto *inside = new wxStaticBoxSizer(box_, wxVERTICAL);
    inside->AddStretchSpacer();
    inside->Add(face_, wxSizerFlags().Centre().Border(wxALL, 12));
    inside->Add(text_, wxSizerFlags().Centre().Border(wxALL, 12));
    inside->AddStretchSpacer();
    auto *outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(inside, wxSizerFlags(1).Expand().Border(wxALL, 16));
    SetSizer(outer);
}

void CRegFinishDlg::OnSetActive() {
    ZynLink &link = wizard_.link();
    // Copied before connectServer, so the link already holds this wizard's account and settings
    // when the connection starts.
    wizard_.getData(link.myInfo, &link.options);
    wizard_.model().activate(REG_PAGE_FINISH);
    face_->Start();
    ShowDisplay();
    connectServer();
}

int CRegFinishDlg::OnWizardBack() {
    // Cancels a look-up still running, so its late result cannot start a connection after the user
    // went back.
    lookup_.cancel();
    return wizard_.model().backPage(REG_PAGE_FINISH);
}

void CRegFinishDlg::connectServer() {
    const RegNetwork &net = wizard_.network();
    // The resolve flag of the record for the chosen type, HTTP (1) or SOCKS5 (0), decides who
    // resolves the name.
    const bool resolveLocally = net.proxies[net.proxyType == 1 ? 1 : 0].resolve != 0;
    if (net.useProxy && !resolveLocally) {
        // The proxy resolves the name.
        wizard_.link().udpSession->connect(net.host, net.port);
        return;
    }
    in_addr address{};
    if (inet_pton(AF_INET, net.host.c_str(), &address) == 1) {
        onHostFound(ntohl(address.s_addr));
        return;
    }
    lookup_.start(net.host);
}

void CRegFinishDlg::onHostFound(uint32_t ip) {
    if (ip == kLookUpFailed) {
        showFailure();
        return;
    }
    wizard_.link().udpSession->connect(dotted(ip), wizard_.network().port);
}

void CRegFinishDlg::onConnect(bool ok) {
    wizard_.model().onConnect(ok);
    ShowDisplay();
}

void CRegFinishDlg::onNewUIN(const QID &qid) {
    wizard_.link().myInfo.qid = qid;
    wizard_.model().onNewUIN(qid);
    ShowDisplay();
}

void CRegFinishDlg::onLoginReply(uint8_t error, uint32_t) {
    wizard_.model().onLoginReply(error);
    ShowDisplay();
}

void CRegFinishDlg::onContactListReply(const std::vector<QID> &contacts) {
    // Replaces earlier downloads; the lists from other domains are appended after these.
    downloaded_ = contacts;
    wizard_.model().onContactListReply();
    ShowDisplay();
}

void CRegFinishDlg::onRemoteContactListReply(const std::string &domain,
                                             const std::vector<QID> &contacts) {
    downloaded_.insert(downloaded_.end(), contacts.begin(), contacts.end());
    wizard_.model().onDomainReply(domain);
    ShowDisplay();
}

void CRegFinishDlg::onTimeout(uint32_t seq) {
    wizard_.model().onTimeout(seq);
    ShowDisplay();
}

void CRegFinishDlg::showFailure() {
    wizard_.model().showFailure();
    ShowDisplay();
}

void CRegFinishDlg::ShowDisplay() {
    const RegWizardModel &model = wizard_.model();
    wizard_.ShowButtons();
    // Events can arrive before the controls exist; the wizard's buttons are still updated.
    if (!IsInitialised()) return;
    box_->SetLabel(StringFromId(model.titleId()));
    wxString text = StringFromId(model.textId());
    // On the new-number display, the number is filled into the text.
    if (model.display() == RegDisplay::NewNumber)
        text = FormatWithText(text, textFromGbk(model.qid().toString()));
    text_->SetLabel(text);
    // The animation stops once the model is no longer busy.
    if (!model.busy()) face_->Stop();
    Layout();
}
