// The pages of the group search wizard.
#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include "core/group.h"
#include "core/link.h"
#include "core/udp_session.h"
#include "platform/gui/message_box.h"
#include "platform/gui/text_codec.h"
#include "res/strings.h"
#include "ui/app/zyn_app.h"
#include "ui/groups/group_control_ids.h"
#include "ui/groups/group_search_wizard.h"
#include "ui/widgets/gbk_limited_text.h"
#include "ui/widgets/list_ctrl_ex.h"

namespace {

// Columns of the result list: string, width, format.
struct Column {
    // A string resource id for the column header.
    int stringId;
    int width;
    int format;
};
// The position in this table is the column index, which is what results_.cell receives.
constexpr Column kResultColumns[] = {
    {IDS_GROUP_NUMBER_COLUMN, 60, wxLIST_FORMAT_LEFT},
    {IDS_GROUP_NAME_COLUMN, 90, wxLIST_FORMAT_CENTRE},
    {IDS_MEMBERS_COLUMN, 40, wxLIST_FORMAT_CENTRE},
};

}  // namespace

CGroupSearchModePage::CGroupSearchModePage(CGroupSearchWizard &wizard)
    : PropertyPage(GROUP_PAGE_SEARCH_MODE, wxString::FromUTF8("查找添加群")), wizard_(wizard) {}

void CGroupSearchModePage::OnInitPage() {
    auto *box = new wxStaticBoxSizer(wxVERTICAL, this, wxString::FromUTF8("请选择"));
    wxWindow *inside = box->GetStaticBox();
    list_ = new wxRadioButton(inside, IDC_GROUP_SHOW_LIST, wxString::FromUTF8("显示群列表"),
                              wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    byNumber_ = new wxRadioButton(inside, IDC_GROUP_BY_NUMBER, wxString::FromUTF8("通过群的号码"));
    number_ = new wxTextCtrl(inside, IDC_GROUP_NUMBER, wxString(), wxDefaultPosition, wxDefaultSize,
                             0, wxTextValidator(wxFILTER_DIGITS));
    // Ten digits is the length of 4294967295, the largest value the check below accepts.
    number_->SetMaxLength(10);
    auto *numberRow = new wxBoxSizer(wxHORIZONTAL);
    numberRow->Add(new wxStaticText(inside, wxID_ANY, wxString::FromUTF8("群号码:")), 0,
                   wxALIGN_CENTRE_VERTICAL | wxRIGHT, 8);
    numberRow->Add(number_, 1);
    box->Add(list_, 0, wxALL, 8);
    box->Add(byNumber_, 0, wxALL, 8);
    box->Add(numberRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    auto *outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(box, 0, wxEXPAND | wxALL, 16);
    SetSizer(outer);

    // Only the by-number choice enables the number field. The page starts in list mode with the
    // field disabled.
    list_->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent &) { EnableNumber(false); });
    byNumber_->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent &) { EnableNumber(true); });
    list_->SetValue(true);
    EnableNumber(false);
}

void CGroupSearchModePage::EnableNumber(bool enable) {
    number_->Enable(enable);
    // Enabling the field moves focus into it so the number can be typed at once.
    if (enable) number_->SetFocus();
}

void CGroupSearchModePage::OnSetActive() {
    wizard_.SetWizardButtons(GROUP_BUTTONS_NEXT);
}

int CGroupSearchModePage::OnWizardNext() {
    // byNumber and number stay on this page and are read later by the result page's Refresh and
    // Back.
    byNumber = byNumber_->GetValue();
    if (byNumber) {
        // The validator lets only digits in, but the text may still be empty or too large. In both
        // cases no value comes back and the page stays.
        std::optional<uint32_t> typed = readUinField(textToGbk(number_->GetValue()));
        if (!typed) {
            // A number past 32 bits would wrap to another group's.
            MessageBoxRequest request;
            request.owner = &wizard_;
            request.text = wxString::FromUTF8("请输入正确的群号码：1 到 4294967295 之间的数字。");
            request.caption = StringFromId(IDS_SORRY);
            request.captionId = IDS_SORRY;
            request.type = MB_OK | MB_ICONERROR;
            messageBoxes().show(request);
            number_->SetFocus();
            // kStay keeps the wizard on this page after the error box.
            return kStay;
        }
        number = *typed;
    }
    // The next page is chosen from the mode, through searchModeNext.
    return searchModeNext(byNumber);
}

CGroupSearchResultPage::CGroupSearchResultPage(CGroupSearchWizard &wizard)
    : PropertyPage(GROUP_PAGE_SEARCH_RESULT, wxString::FromUTF8("群组用户列表")), wizard_(wizard) {}

void CGroupSearchResultPage::OnInitPage() {
    list_ = new CListCtrlEx(this, IDC_GROUP_RESULTS, wxDefaultPosition, wxDefaultSize, true);
    list_->SetFullRowSel(true);
    // Headers are inserted in table order, so column i gets entry i.
    for (size_t i = 0; i < std::size(kResultColumns); ++i) {
        const Column &column = kResultColumns[i];
        list_->InsertColumn(static_cast<int>(i), StringFromId(column.stringId), column.format,
                            column.width);
    }
    // The list is virtual: each cell is fetched from results_ when drawn and converted from code
    // page 936.
    list_->SetTextSource([this](long row, int column) {
        return textFromGbk(results_.cell(static_cast<size_t>(row), column));
    });
    password_ = new GbkLimitedText(this, IDC_GROUP_ENTER_PASSWORD, kMaxGroupPasswordBytes,
                                   wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PASSWORD);
    refresh_ = new wxButton(this, IDC_GROUP_REFRESH, wxString::FromUTF8("刷新"));
    refresh_->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { Refresh(); });

    auto *row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("密码:")), 0,
             wxALIGN_CENTRE_VERTICAL | wxRIGHT, 8);
    row->Add(password_, 1, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 16);
    row->Add(refresh_, 0, wxALIGN_CENTRE_VERTICAL);
    auto *top = new wxBoxSizer(wxVERTICAL);
    top->Add(list_, 1, wxEXPAND | wxBOTTOM, 8);
    top->Add(row, 0, wxEXPAND);
    auto *outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(top, 1, wxEXPAND | wxALL, 12);
    SetSizer(outer);
    // The first request goes out as soon as the page is built.
    Refresh();
}

void CGroupSearchResultPage::OnSetActive() {
    wizard_.SetWizardButtons(GROUP_BUTTONS_BACK_NEXT);
    // Still waiting, the reply may yet come to this page; otherwise only refresh asks again.
    refresh_->Enable(!results_.waiting());
}

int CGroupSearchResultPage::OnWizardBack() {
    // Where Back leads depends on the mode chosen on the first page.
    return searchResultBack(wizard_.modePage->byNumber);
}

int CGroupSearchResultPage::OnWizardNext() {
    const GroupInfo *chosen = GetSelectedGroup();
    // Next is refused silently when nothing is selected or the selected group's type has no
    // plug-in.
    if (!chosen || !GroupTypeHasPlugin(wizard_.link, chosen->type)) return kStay;
    return kGoOn;
}

bool CGroupSearchResultPage::OnKillActive() {
    // The password is taken on leaving, and the finish page uses it in the enter request.
    password = textToGbk(password_->GetValue());
    return true;
}

void CGroupSearchResultPage::Refresh() {
    // results_ is marked as waiting and the list is redrawn from it before the request goes out.
    results_.startRequest();
    ShowRows();
    ZynLink &link = wizard_.link;
    // A number search asks for that group alone; otherwise the list for the chosen type is
    // requested. A negative type is clamped to 0.
    if (wizard_.modePage->byNumber) {
        wizard_.seq = link.udpSession->searchGroup(wizard_.modePage->number);
    } else {
        wizard_.seq = link.udpSession->getGroupList(
            static_cast<uint16_t>(std::max(wizard_.typePage->chosenType, 0)));
    }
    // Refresh stays disabled until a reply, a time-out or a dropped reply ends the wait.
    refresh_->Disable();
}

void CGroupSearchResultPage::OnGroupList(std::vector<std::unique_ptr<GroupInfo>> &&groups) {
    // The type is clamped the same way as in Refresh, so the reply is compared with the type that
    // was requested.
    const auto type = static_cast<uint16_t>(std::max(wizard_.typePage->chosenType, 0));
    // results_ refuses a reply it was not waiting for, and then seq and the button are left as
    // they are.
    if (!results_.onGroupList(std::move(groups), type)) return;
    wizard_.seq = 0;
    ShowRows();
    refresh_->Enable();
}

void CGroupSearchResultPage::OnGroupInfo(std::unique_ptr<GroupInfo> &&group) {
    if (!results_.onGroupInfo(std::move(group))) return;
    wizard_.seq = 0;
    ShowRows();
    refresh_->Enable();
}

void CGroupSearchResultPage::OnTimeout() {
    // A time-out with nothing pending is ignored and shows no box.
    if (!results_.onNoReply()) return;
    wizard_.seq = 0;
    refresh_->Enable();
    MessageBoxWithAppTitle(IDS_TIMED_OUT, &wizard_);
}

void CGroupSearchResultPage::OnReplyDropped() {
    // A reply that came while another page was showing still ends the wait. OnSetActive then
    // re-enables refresh when the user returns.
    if (results_.onNoReply()) wizard_.seq = 0;
}

const GroupInfo *CGroupSearchResultPage::GetSelectedGroup() const {
    // list_ is null until the page is first built, and then no group counts as selected.
    return list_ ? results_.row(list_->GetSelectedItem()) : nullptr;
}

void CGroupSearchResultPage::ShowRows() {
    // The virtual list learns the new row count, then redraws its visible rows from results_.
    list_->SetItemCount(static_cast<long>(results_.size()));
    list_->RefreshItems();
}

CGroupSearchFinishPage::CGroupSearchFinishPage(CGroupSearchWizard &wizard)
    : GroupFinishPage(GROUP_PAGE_SEARCH_FINISH, wizard), owner_(wizard) {}

void CGroupSearchFinishPage::OnSetActive() {
    // The result page's selection and its plug-in check are read again here, since the finish page
    // can be reached only through that page.
    const GroupInfo *chosen = owner_.resultPage->GetSelectedGroup();
    const bool found = chosen && GroupTypeHasPlugin(owner_.link, chosen->type);
    ShowDisplay(enterStarting(found));
    if (!found) return;
    // The password is the one captured in the result page's OnKillActive.
    owner_.seq = owner_.link.udpSession->enterGroup(chosen->id, owner_.resultPage->password);
}

void CGroupSearchFinishPage::OnEnterReply(uint32_t groupId, uint16_t error) {
    // seq 0 means no enter request is outstanding.
    owner_.seq = 0;
    ShowDisplay(enterReplied(groupId, error));
}

void CGroupSearchFinishPage::OnTimeout() {
    owner_.seq = 0;
    ShowDisplay(finishTimedOut());
}
