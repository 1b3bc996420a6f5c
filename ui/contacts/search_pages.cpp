/*
 * Four wizard pages that decide how the find wizard searches: a mode choice, a number with an
 * optional server, a nick and e-mail pair, and a list of servers. Each page's OnWizardNext returns
 * the id of the next page, or kStay to remain. Along the way it writes what it collected into the
 * wizard's shared mode and qid, or keeps it for the result page to read through its accessors.
 * CSearchPage supplies the common parts: the wizard buttons set when a page becomes active, and
 * Back leading to the mode page.
 */
#include "ui/contacts/search_pages.h"

#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "core/link.h"
#include "core/udp_replies.h"
#include "core/udp_session.h"
#include "platform/gui/message_box.h"
#include "platform/gui/text_codec.h"
#include "res/strings.h"
#include "ui/app/zyn_app.h"
#include "ui/contacts/contact_control_ids.h"
#include "ui/contacts/search_wizard.h"
#include "ui/widgets/gbk_limited_text.h"
#include "ui/widgets/profile_fields_model.h"

namespace {

constexpr int kUnknownText = 203;
constexpr int kBadUinText = 544;
constexpr int kReadingServersText = 541;
constexpr int kDoneText = 151;

// Wraps a page's content in a 16-pixel margin on every side and lets it grow to fill the page.
wxSizer *padded(wxSizer *inner) {
    auto *outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(inner, wxSizerFlags(1).Expand().Border(wxALL, 16));
    return outer;
}

}  // namespace

CSearchPage::CSearchPage(CSearchWizard &wizard, int templateId, const char *title, int buttons)
    : PropertyPage(templateId, wxString::FromUTF8(title)), wizard_(wizard), buttons_(buttons) {}

// Shows the button set given to the constructor; pages that override this call it to keep that
// set.
void CSearchPage::OnSetActive() {
    wizard_.SetWizardButtons(buttons_);
}

// Default Back target. The mode page offers no Back button, and the result and add pages override
// this.
int CSearchPage::OnWizardBack() {
    return SEARCH_PAGE_MODE;
}

// ---------------------------------------------------------------------------------

CSearchModeDlg::CSearchModeDlg(CSearchWizard &wizard)
    : CSearchPage(wizard, SEARCH_PAGE_MODE, "查找/添加用户", PSWIZB_NEXT) {}

void CSearchModeDlg::OnInitPage() {
    const int ids[4] = {IDC_SEARCH_ONLINE, IDC_SEARCH_UIN, IDC_SEARCH_CUSTOM, IDC_SEARCH_REMOTE};
    const char *labels[4] = {"看谁在线上", "Talvo号码", "自定义查找", "远程好友"};
    auto *box = new wxStaticBoxSizer(wxVERTICAL, this, wxString::FromUTF8("请选择"));
    for (int i = 0; i < 4; ++i) {
        modes_[i] = new wxRadioButton(box->GetStaticBox(), ids[i], wxString::FromUTF8(labels[i]),
                                      wxDefaultPosition, wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
        box->Add(modes_[i], wxSizerFlags().Border(wxALL, 6));
    }
    // The radio buttons start on the wizard's stored mode, which must lie in 0..3 because it
    // indexes modes_.
    modes_[wizard_.mode]->SetValue(true);
    // A count of 0 shows the unknown text instead of a number.
    uint32_t online = wizard_.onlineCount();
    auto *count = new wxBoxSizer(wxHORIZONTAL);
    count->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("目前在线人数：")));
    count->Add(new wxStaticText(this, IDC_SEARCH_ONLINE_COUNT,
                                online > 0
                                    ? wxString::Format("%lu", static_cast<unsigned long>(online))
                                    : StringFromId(kUnknownText)));
    auto *column = new wxBoxSizer(wxVERTICAL);
    column->Add(box, wxSizerFlags().Expand());
    column->AddSpacer(16);
    column->Add(count);
    SetSizer(padded(column));
}

// Only one button of a wxRB_GROUP group is set, so the loop leaves mode at its index. kNext then
// picks the page, for example mode 2 leads to the custom page.
int CSearchModeDlg::OnWizardNext() {
    for (int i = 0; i < 4; ++i)
        if (modes_[i]->GetValue()) wizard_.mode = i;
    // Any domain from an earlier server or number page is dropped here; those two pages set it
    // again when they lead on.
    wizard_.qid.domain.clear();
    static constexpr int kNext[4] = {SEARCH_PAGE_RESULT, SEARCH_PAGE_UIN, SEARCH_PAGE_CUSTOM,
                                     SEARCH_PAGE_SERVER};
    return kNext[wizard_.mode];
}

// ---------------------------------------------------------------------------------

CSearchUINDlg::CSearchUINDlg(CSearchWizard &wizard)
    : CSearchPage(wizard, SEARCH_PAGE_UIN, "添加远程好友", PSWIZB_BACK | PSWIZB_NEXT) {}

void CSearchUINDlg::OnInitPage() {
    auto *row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("Talvo唯一标识")),
             wxSizerFlags().CentreVertical().Border(wxRIGHT, 8));
    row->Add(new wxTextCtrl(this, IDC_SEARCH_UIN_TEXT), wxSizerFlags(1));
    auto *column = new wxBoxSizer(wxVERTICAL);
    column->Add(row, wxSizerFlags().Expand());
    column->AddSpacer(12);
    column->Add(new wxStaticText(
        this, wxID_ANY,
        wxString::FromUTF8(
            "唯一标识的格式是“Talvo号码[@服务器地址]”，例如：10001@im.example.org")));
    SetSizer(padded(column));
}

// The text, converted to GBK, must parse as a QID; otherwise an error box shows and the page
// stays.
int CSearchUINDlg::OnWizardNext() {
    auto *edit = dynamic_cast<wxTextCtrl *>(FindWindow(IDC_SEARCH_UIN_TEXT));
    QID parsed;
    if (!edit || !parsed.parse(textToGbk(edit->GetValue()))) {
        MessageBoxById(kBadUinText, IDS_ERROR, &wizard_, MB_OK);
        return kStay;
    }
    // The page keeps its own copy for the result page's number search. The wizard's copy supplies
    // the domain used for details and for the own-account check.
    qid_ = parsed;
    wizard_.qid = parsed;
    return SEARCH_PAGE_RESULT;
}

// ---------------------------------------------------------------------------------

CSearchCustomDlg::CSearchCustomDlg(CSearchWizard &wizard)
    : CSearchPage(wizard, SEARCH_PAGE_CUSTOM, "选择查找模式", PSWIZB_BACK | PSWIZB_NEXT) {}

void CSearchCustomDlg::OnInitPage() {
    auto *grid = new wxFlexGridSizer(2, 8, 10);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("通过对方昵称")),
              wxSizerFlags().CentreVertical());
    grid->Add(new GbkLimitedText(this, IDC_SEARCH_NICK, profileTextLimit(IDC_PROFILE_NICK)),
              wxSizerFlags().Expand());
    grid->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("通过对方电子邮件地址")),
              wxSizerFlags().CentreVertical());
    grid->Add(new GbkLimitedText(this, IDC_SEARCH_EMAIL, profileTextLimit(IDC_PROFILE_EMAIL)),
              wxSizerFlags().Expand());
    SetSizer(padded(grid));
}

// The fields are read whenever the page is left, in either direction, and leaving is never
// refused.
bool CSearchCustomDlg::OnKillActive() {
    nick_ = textToGbk(dynamic_cast<wxTextCtrl *>(FindWindow(IDC_SEARCH_NICK))->GetValue());
    email_ = textToGbk(dynamic_cast<wxTextCtrl *>(FindWindow(IDC_SEARCH_EMAIL))->GetValue());
    return true;
}

int CSearchCustomDlg::OnWizardNext() {
    return SEARCH_PAGE_RESULT;
}

// ---------------------------------------------------------------------------------

CSearchServerDlg::CSearchServerDlg(CSearchWizard &wizard)
    : CSearchPage(wizard, SEARCH_PAGE_SERVER, "服务器列表", PSWIZB_BACK | PSWIZB_NEXT) {}

// Columns are domain, member count and description. domains_ keeps each row's domain as its GBK
// bytes, since the list holds only the converted text.
void CSearchServerDlg::OnInitPage() {
    list_ = new wxListCtrl(this, IDC_SEARCH_SERVERS, wxDefaultPosition, wxDefaultSize,
                           wxLC_REPORT | wxLC_SINGLE_SEL);
    list_->InsertColumn(0, StringFromId(IDS_SERVER_COLUMN), wxLIST_FORMAT_LEFT, 120);
    list_->InsertColumn(1, StringFromId(IDS_MEMBERS_COLUMN), wxLIST_FORMAT_LEFT, 80);
    list_->InsertColumn(2, StringFromId(IDS_DESCRIPTION_COLUMN), wxLIST_FORMAT_LEFT, 240);
    status_ = new wxStaticText(this, IDC_SEARCH_STATUS, StringFromId(kReadingServersText));
    auto *column = new wxBoxSizer(wxVERTICAL);
    column->Add(list_, wxSizerFlags(1).Expand());
    column->AddSpacer(8);
    column->Add(status_, wxSizerFlags().Expand());
    SetSizer(padded(column));
    // No time-out: without an answer the page goes on saying it reads the list.
    if (wizard_.link().udpSession) wizard_.link().udpSession->getServerList();
}

// Each server goes in at its position in the reply, and domains_ gets the raw domain at the same
// index, so that selectedDomain can map a row back to it.
void CSearchServerDlg::onServerListReply(const std::vector<ServerInfo> &servers) {
    for (size_t i = 0; i < servers.size(); ++i) {
        long row = list_->InsertItem(static_cast<long>(i), textFromGbk(servers[i].domain));
        list_->SetItem(row, 1,
                       wxString::Format("%lu", static_cast<unsigned long>(servers[i].numUsers)));
        list_->SetItem(row, 2, textFromGbk(servers[i].desc));
        domains_.insert(domains_.begin() + static_cast<long>(i), servers[i].domain);
    }
    status_->SetLabel(StringFromId(kDoneText));
}

std::string CSearchServerDlg::selectedDomain() const {
    // GetNextItem from -1 finds the first selected row, or gives -1 when none is selected; a row
    // beyond domains_ also yields the empty string.
    long row = list_ ? list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED) : -1;
    return row >= 0 && row < static_cast<long>(domains_.size()) ? domains_[static_cast<size_t>(row)]
                                                                : std::string();
}

// With no row chosen the page stays without a message. Otherwise the domain goes into the wizard's
// qid, and the result page searches that server for online users.
int CSearchServerDlg::OnWizardNext() {
    std::string domain = selectedDomain();
    if (domain.empty()) return kStay;
    wizard_.qid.domain = domain;
    return SEARCH_PAGE_RESULT;
}
