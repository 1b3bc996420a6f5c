/*
 * Builds the proxy box of a network page on a copy of the editing model and a ProxyCheck. The type
 * choice swaps field sets through the model, Save commits the shown fields, and the test button
 * reads the shown fields without storing them and starts a check whose result appears in a message
 * box after the socket callback returns.
 */
#include "ui/widgets/proxy_panel.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <optional>

#include "platform/gui/message_box.h"
#include "platform/gui/text_codec.h"
#include "ui/widgets/gbk_limited_text.h"
#include "ui/widgets/int_field.h"
#include "ui/widgets/option_fields_model.h"
#include "ui/widgets/string_table.h"

namespace {

// String table ids for the test's result boxes: text and caption for success, then text and
// caption for failure.
constexpr int kWorksText = 219;
constexpr int kSuccessCaption = 211;
constexpr int kFailsText = 220;
constexpr int kFailureCaption = 152;

}  // namespace

ProxyPanel::ProxyPanel(wxWindow *parent, const ProxyEditModel &model, bool useProxy, int type,
                       ServerHost serverHost, const wxString &caption)
    : wxPanel(parent),
      model_(model),
      // The box waits until the socket's callback has returned.
      check_([this](bool ok) { CallAfter([this, ok] { ReportTest(ok); }); }),
      serverHost_(std::move(serverHost)) {
    use_ = new wxCheckBox(this, IDC_PROXY_USE, wxString::FromUTF8("使用代理服务器"));
    use_->SetValue(useProxy);
    type_ = new wxChoice(this, IDC_PROXY_TYPE);
    // Appended SOCKS5 then HTTP, so a choice index is the model's record index.
    type_->Append("SOCKS5");
    type_->Append("HTTP");
    host_ = new GbkLimitedText(this, IDC_PROXY_HOST, kProxyHostBytes);
    port_ = new wxTextCtrl(this, IDC_PROXY_PORT, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                           wxTextValidator(wxFILTER_DIGITS));
    user_ = new GbkLimitedText(this, IDC_PROXY_USER, kProxyUserBytes);
    password_ = new GbkLimitedText(this, IDC_PROXY_PASSWORD, kProxyPasswordBytes, wxString(),
                                   wxDefaultPosition, wxDefaultSize, wxTE_PASSWORD);
    resolve_ = new wxCheckBox(this, IDC_PROXY_RESOLVE, wxString::FromUTF8("在本地解析域名"));
    test_ = new wxButton(this, IDC_PROXY_TEST, wxString::FromUTF8("测试"));

    // Four columns, label, field, label, field; columns 1 and 3 take the spare width.
    auto *grid = new wxFlexGridSizer(4, 8, 8);
    grid->AddGrowableCol(1);
    grid->AddGrowableCol(3);
    const auto label = [this](const char *text) {
        return new wxStaticText(this, wxID_ANY, wxString::FromUTF8(text));
    };
    const wxSizerFlags at = wxSizerFlags().CentreVertical();
    const wxSizerFlags wide = wxSizerFlags().Expand();
    grid->Add(label("代理类型"), at);
    grid->Add(type_, wide);
    // Two empty cells leave the type alone on its row, so host and port start the next one.
    grid->AddSpacer(0);
    grid->AddSpacer(0);
    grid->Add(label("代理服务器地址"), at);
    grid->Add(host_, wide);
    grid->Add(label("端口号"), at);
    grid->Add(port_, wide);
    grid->Add(label("校验用户名"), at);
    grid->Add(user_, wide);
    grid->Add(label("校验用户密码"), at);
    grid->Add(password_, wide);
    auto *bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->Add(resolve_, wxSizerFlags().CentreVertical());
    bottom->AddStretchSpacer();
    bottom->Add(test_);

    // GTK draws the box's frame right at its content: the labels keep a margin from it.
    constexpr int kInside = 8;
    auto *box = new wxStaticBoxSizer(wxVERTICAL, this, caption);
    box->Add(use_, wxSizerFlags().Border(wxLEFT | wxRIGHT | wxBOTTOM, kInside));
    box->Add(grid, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxBOTTOM, kInside));
    box->Add(bottom, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxBOTTOM, kInside));
    SetSizer(box);

    // Any type but PROXY_HTTP selects the SOCKS5 entry.
    type_->SetSelection(type == PROXY_HTTP ? PROXY_HTTP : PROXY_SOCKS5);
    // For a model with no type shown yet these empty fields are stored nowhere; the call makes the
    // selected type current and returns its record to show.
    ShowFields(model_.selectType(type_->GetSelection(), ProxyFields()));
    enableProxyControls();

    use_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent &) { enableProxyControls(); });
    type_->Bind(wxEVT_CHOICE, [this](wxCommandEvent &) { OnSelProxyType(); });
    test_->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { OnTestProxy(); });
}

bool ProxyPanel::useProxy() const {
    return use_->GetValue();
}

void ProxyPanel::enableProxyControls() {
    const bool on = use_->GetValue();
    // The use-proxy box itself stays enabled, so the proxy can always be turned back on.
    for (wxWindow *control :
         std::initializer_list<wxWindow *>{type_, host_, port_, user_, password_, test_, resolve_})
        control->Enable(on);
}

ProxyFields ProxyPanel::ShownFields() const {
    ProxyFields fields;
    fields.host = textToGbk(host_->GetValue());
    fields.port = textToGbk(port_->GetValue());
    fields.user = textToGbk(user_->GetValue());
    fields.passwd = textToGbk(password_->GetValue());
    fields.resolve = resolve_->GetValue();
    return fields;
}

void ProxyPanel::ShowFields(const ProxyFields &fields) {
    // ChangeValue sets the text without sending text-change events, so filling the fields is not
    // taken as typing.
    host_->ChangeValue(textFromGbk(fields.host));
    port_->ChangeValue(textFromGbk(fields.port));
    user_->ChangeValue(textFromGbk(fields.user));
    password_->ChangeValue(textFromGbk(fields.passwd));
    resolve_->SetValue(fields.resolve);
}

void ProxyPanel::OnSelProxyType() {
    // The fields shown now belong to the outgoing type; the model stores them before returning the
    // new type's.
    ShowFields(model_.selectType(type_->GetSelection(), ShownFields()));
}

bool ProxyPanel::Save() {
    if (model_.save(ShownFields())) return true;
    SayPortUnreadable();
    return false;
}

void ProxyPanel::SayPortUnreadable() {
    SayNotAnInteger(port_);
}

void ProxyPanel::OnTestProxy() {
    // The test uses what is shown, not the model's record, and leaves the record as it is.
    std::optional<ProxyInfo> info = ProxyEditModel::read(ShownFields());
    if (!info) {
        SayPortUnreadable();
        return;
    }
    // A new start silences any test still running; without a server host callback the HTTP test
    // gets an empty host.
    check_.start(type_->GetSelection(), *info, serverHost_ ? serverHost_() : std::string());
}

void ProxyPanel::ReportTest(bool ok) {
    // The boxes are owned by the dialog or frame holding the panel, not by the panel itself.
    wxWindow *owner = wxGetTopLevelParent(this);
    if (ok) {
        MessageBoxById(kWorksText, kSuccessCaption, owner, MB_OK | MB_ICONINFORMATION);
    } else {
        MessageBoxById(kFailsText, kFailureCaption, owner, MB_OK | MB_ICONSTOP);
    }
}
