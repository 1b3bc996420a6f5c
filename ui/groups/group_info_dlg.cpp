/*
 * Shows a three-page property sheet for one joined group: its basic facts, its members and its
 * message option. The basic and members pages copy what they show from the group in their
 * constructors, so later changes to the group do not appear. The option page keeps only the group
 * number and the link, and looks the group up again when the user presses the change button. The
 * sheet keeps only groupId, which is what the window registry matches against when the group is
 * left and it calls closeForGroupLeft.
 */
#include "ui/groups/group_info_dlg.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "core/group.h"
#include "core/link.h"
#include "platform/gui/dialog_end.h"
#include "platform/gui/text_codec.h"
#include "ui/app/zyn_app.h"
#include "ui/groups/group_wizard_pages.h"

namespace {

constexpr int kSheetCaption = 556;
constexpr int kChanged = 559;
constexpr int kNumberColumn = 124;
constexpr int kNickColumn = 125;

}  // namespace

CGroupInfoDlg::CGroupInfoDlg(ZynGroup *group, ZynLink &link)
    : PropertySheet(nullptr, wxID_ANY, StringFromId(kSheetCaption), false,
                    wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX),
      groupId(group->id) {
    AddPage(new CGroupBasicPage(*group));
    AddPage(new CGroupMembersPage(*group));
    AddPage(new CGroupOptionPage(*group, link));
    // Pages are added before Start, and the window is placed only after the sheet has been
    // started.
    Start();
    PlaceGroupWindow(*this);
}

void CGroupInfoDlg::closeForGroupLeft() {
    EndDialogAsShown(*this, wxID_CANCEL);
}

CGroupBasicPage::CGroupBasicPage(const ZynGroup &group)
    : PropertyPage(252, wxString::FromUTF8("基本信息")), id_(group.id), name_(group.name) {}

void CGroupBasicPage::OnInitPage() {
    auto *fields = new wxFlexGridSizer(2, 8, 8);
    fields->AddGrowableCol(1);
    fields->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("组号:")), 0,
                wxALIGN_CENTRE_VERTICAL);
    // Read-only, and shows the number as unsigned decimal, e.g. 1234 → "1234".
    fields->Add(new wxTextCtrl(this, IDC_GROUP_INFO_NUMBER, wxString::Format("%u", id_),
                               wxDefaultPosition, wxDefaultSize, wxTE_READONLY),
                1, wxEXPAND);
    fields->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("组名:")), 0,
                wxALIGN_CENTRE_VERTICAL);
    // Editable, as it always was, but nothing takes the edit back.
    fields->Add(new wxTextCtrl(this, IDC_GROUP_INFO_NAME, textFromGbk(name_)), 1, wxEXPAND);
    auto *outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(fields, 0, wxEXPAND | wxALL, 16);
    SetSizer(outer);
}

CGroupMembersPage::CGroupMembersPage(const ZynGroup &group)
    : PropertyPage(836, wxString::FromUTF8("成员列表")) {
    // Walks every slot and skips the empty ones, so rows follow slot order with the gaps closed
    // up. For example, members in slots 0 and 3 become rows 0 and 1.
    for (int slot = 0; slot < ZynGroup::kSlots; ++slot) {
        if (const GroupMember *member = group.getMember(slot))
            rows_.push_back({member->uin, member->face, member->nick});
    }
}

void CGroupMembersPage::OnInitPage() {
    auto *list = new wxListCtrl(this, IDC_GROUP_MEMBERS, wxDefaultPosition, wxSize(260, 180),
                                wxLC_REPORT | wxLC_SINGLE_SEL);
    // Face pictures are attached only when the application object exists; without it, the items
    // show no images.
    if (wxImageList *faces = theApp ? theApp->SmallFaceList() : nullptr)
        list->SetImageList(faces, wxIMAGE_LIST_SMALL);
    list->InsertColumn(0, StringFromId(kNumberColumn), wxLIST_FORMAT_LEFT, 90);
    list->InsertColumn(1, StringFromId(kNickColumn), wxLIST_FORMAT_CENTRE, 120);
    for (const Row &row : rows_) {
        // Each item is appended at the current end, so the list order matches rows_. Column 0
        // holds the member's number with its face picture.
        long item = list->InsertItem(list->GetItemCount(), wxString::Format("%u", row.uin),
                                     FacePicture(row.face, 0));
        list->SetItem(item, 1, textFromGbk(row.nick));
    }
    auto *outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(list, 1, wxEXPAND | wxALL, 12);
    SetSizer(outer);
}

// shown_ holds the option as it was at opening and is used only to check the initial radio button.
CGroupOptionPage::CGroupOptionPage(const ZynGroup &group, ZynLink &link)
    : PropertyPage(837, wxString::FromUTF8("消息设定")),
      groupId_(group.id),
      shown_(group.msgOption),
      link_(link) {}

void CGroupOptionPage::OnInitPage() {
    auto *box = new wxStaticBoxSizer(wxVERTICAL, this, wxString::FromUTF8("收到该群的消息时"));
    wxWindow *inside = box->GetStaticBox();
    // In the order of the option's values.
    radios_[GROUP_MSG_PROMPT] =
        new wxRadioButton(inside, IDC_GROUP_MSG_PROMPT, wxString::FromUTF8("接收并提示消息"),
                          wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    radios_[GROUP_MSG_POPUP] =
        new wxRadioButton(inside, IDC_GROUP_MSG_POPUP, wxString::FromUTF8("自动弹出消息"));
    radios_[GROUP_MSG_BLOCK] =
        new wxRadioButton(inside, IDC_GROUP_MSG_BLOCK, wxString::FromUTF8("阻止一切该群的消息"));
    for (wxRadioButton *radio : radios_) box->Add(radio, 0, wxALL, 6);
    // A stored value outside 0–2 leaves every button unchecked.
    if (shown_ >= 0 && shown_ < 3) radios_[shown_]->SetValue(true);
    auto *change = new wxButton(this, IDC_GROUP_MSG_CHANGE, wxString::FromUTF8("修改"));
    change->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { OnChange(); });
    auto *outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(box, 0, wxEXPAND | wxALL, 16);
    outer->Add(change, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT, 16);
    SetSizer(outer);
}

void CGroupOptionPage::OnChange() {
    // The group is looked up again because it may have been left since the sheet opened. In that
    // case nothing changes and no message appears.
    ZynGroup *group = link_.findGroup(groupId_);
    if (!group) return;
    // Radio index equals the option value, so the checked button's index is stored. If no button
    // is checked, the option keeps its old value.
    for (int option = 0; option < 3; ++option) {
        if (radios_[option]->GetValue()) group->msgOption = option;
    }
    // The confirmation is shown whenever the group is still found, even if the option did not
    // change.
    MessageBoxWithAppTitle(kChanged, GetParent());
}
