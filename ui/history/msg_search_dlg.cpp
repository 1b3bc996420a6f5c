/*
 * Builds the find dialog and runs its searches. The constructor lays out a text box, a friend
 * chooser, three range buttons of which only the chat-records one can be picked, a two-column
 * results list and a start button, then fills the chooser and columns through OnInitDialog. The
 * start button and Enter in the text box both run OnSearch, which empties the results and refills
 * them from SearchMsgs over every owner or the one chosen. A close that can be vetoed, and the
 * cancel id, only hide the dialog, so its object and choices remain for the next find.
 */
#include "ui/history/msg_search_dlg.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "res/strings.h"
#include "ui/app/zyn_app.h"
#include "ui/history/msg_mgr_ids.h"

namespace {

// Pixel spacing around each control; the radio buttons get half of it, 3.
constexpr int kGap = 6;

}  // namespace

// labels_[i] is the text for owners_[i]; OnSearch indexes both with the same offset, so the two
// vectors must be of equal length and in the same order.
CMsgSearchDlg::CMsgSearchDlg(wxWindow *owner, std::vector<const MsgOwner *> owners,
                             std::vector<wxString> labels)
    : wxDialog(owner, IDD_MSG_SEARCH, wxString::FromUTF8("查找"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      owners_(std::move(owners)),
      labels_(std::move(labels)) {
    auto *column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("输入要查找的文字:")), 0,
                wxLEFT | wxRIGHT | wxTOP, kGap);
    text_ = new wxTextCtrl(this, IDC_FIND_TEXT, wxString(), wxDefaultPosition, wxDefaultSize,
                           wxTE_PROCESS_ENTER);
    column->Add(text_, 0, wxEXPAND | wxALL, kGap);
    column->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("选择要查找的好友:")), 0,
                wxLEFT | wxRIGHT, kGap);
    friend_ = new wxChoice(this, IDC_FIND_FRIEND);
    column->Add(friend_, 0, wxEXPAND | wxALL, kGap);
    auto *range = new wxStaticBoxSizer(
        new wxStaticBox(this, IDC_FIND_RANGE, wxString::FromUTF8("<选择查找范围>")), wxVERTICAL);
    records_ = new wxRadioButton(range->GetStaticBox(), IDC_FIND_RECORDS,
                                 wxString::FromUTF8("查找聊天记录"), wxDefaultPosition,
                                 wxDefaultSize, wxRB_GROUP);
    auto *details = new wxRadioButton(range->GetStaticBox(), IDC_FIND_DETAILS,
                                      wxString::FromUTF8("查找某好友资料"));
    auto *notes = new wxRadioButton(range->GetStaticBox(), IDC_FIND_NOTES,
                                    wxString::FromUTF8("查找某好友的备注"));
    // The details and notes searches cannot be chosen, which leaves chat records as the only range
    // OnSearch acts on.
    details->Disable();
    notes->Disable();
    for (wxRadioButton *radio : {records_, details, notes}) range->Add(radio, 0, wxALL, kGap / 2);
    column->Add(range, 0, wxEXPAND | wxALL, kGap);
    column->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("查找结果:")), 0,
                wxLEFT | wxRIGHT, kGap);
    results_ = new wxListCtrl(this, IDC_FIND_RESULTS, wxDefaultPosition, wxSize(420, 180),
                              wxLC_REPORT | wxLC_HRULES | wxLC_VRULES | wxLC_SINGLE_SEL);
    column->Add(results_, 1, wxEXPAND | wxALL, kGap);
    auto *start = new wxButton(this, IDC_FIND_START, wxString::FromUTF8("开始查找"));
    start->SetDefault();
    column->Add(start, 0, wxALIGN_RIGHT | wxALL, kGap);
    // Sizes the dialog to its controls, with the results list asking for at least 420 by 180.
    SetSizerAndFit(column);
    // Called by hand once the controls exist, since it fills friend_ and results_.
    OnInitDialog();

    start->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { OnSearch(); });
    text_->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent &) { OnSearch(); });
    Bind(wxEVT_CLOSE_WINDOW, &CMsgSearchDlg::OnClose, this);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent &) { Hide(); }, wxID_CANCEL);
    SetEscapeId(wxID_CANCEL);
}

// Entry 0 of the chooser is the all-owners entry, so chooser entry i above 0 stands for labels_[i
// - 1] and owners_[i - 1].
void CMsgSearchDlg::OnInitDialog() {
    friend_->Append(wxString::FromUTF8("全部"));
    for (const wxString &label : labels_) friend_->Append(label);
    friend_->SetSelection(0);
    results_->AppendColumn(StringFromId(IDS_LOCATION), wxLIST_FORMAT_LEFT, 100);
    results_->AppendColumn(StringFromId(IDS_CONTENT), wxLIST_FORMAT_LEFT, 300);
}

void CMsgSearchDlg::OnSearch() {
    results_->DeleteAllItems();
    // With chat records not chosen, the search ends with the results left empty.
    if (!records_->GetValue()) return;
    int chosen = friend_->GetSelection();
    std::vector<const MsgOwner *> owners = owners_;
    std::vector<wxString> labels = labels_;
    // Entry 0 (all) and -1 (nothing chosen) keep the full lists; entry 2, for example, narrows the
    // search to owners_[1] with labels_[1].
    if (chosen > 0) {
        owners = {owners_[static_cast<size_t>(chosen - 1)]};
        labels = {labels_[static_cast<size_t>(chosen - 1)]};
    }
    // Each hit becomes one row, location in column 0 and content in column 1, in the order
    // SearchMsgs returns them.
    for (const MsgSearchHit &hit : SearchMsgs(owners, labels, text_->GetValue(), GetMsgText)) {
        long row = results_->InsertItem(results_->GetItemCount(), hit.location);
        results_->SetItem(row, 1, hit.content);
    }
}

// A close that cannot be vetoed goes on to the default handling; any other close is vetoed and the
// dialog only hidden.
void CMsgSearchDlg::OnClose(wxCloseEvent &event) {
    if (!event.CanVeto()) {
        event.Skip();
        return;
    }
    event.Veto();
    Hide();
}
