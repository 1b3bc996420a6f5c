/*
 * Builds the modeless wizard that creates a group, from three pages in order: type, basic
 * information and finish. Each page writes its result into public fields of the wizard. The type
 * page sets typeIndex and pluginName, and the basic page sets name and password as code page 936
 * when it is left. The finish page reads those fields and sends the create request, storing its
 * sequence number in seq. Create replies and send errors reach the wizard, which passes them on
 * only while the finish page is showing; both clear seq back to 0.
 */
#include "ui/groups/group_create_wizard.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include "core/group.h"
#include "core/link.h"
#include "core/udp_session.h"
#include "platform/gui/dialog_end.h"
#include "platform/gui/text_codec.h"
#include "ui/groups/group_control_ids.h"
#include "ui/widgets/gbk_limited_text.h"

namespace {

constexpr int kWizardId = 5011;
const wxSize kPageSize(380, 240);

}  // namespace

CGroupCreateWizard::CGroupCreateWizard(ZynLink &link)
    : WizardSheet(nullptr, kWizardId, kPageSize,
                  wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX),
      ZynWindow(WINDOW_GROUP_CREATE, nullptr),
      link(link) {
    // The order of AddPage calls is the order the user steps through. finish_ is kept so that
    // replies can be matched against the active page.
    AddPage(new CGroupCreateTypePage(*this));
    AddPage(new CGroupCreateBasicPage(*this));
    finish_ = new CGroupCreateFinishPage(*this);
    AddPage(finish_);
    PlaceGroupWindow(*this);
    Start();
}

void CGroupCreateWizard::OnCreateReply(uint32_t groupId) {
    // A reply that arrives after the user has stepped back from the finish page is dropped, not
    // stored for later.
    if (GetActivePage() == finish_) finish_->OnCreateReply(groupId);
}

// The sequence number is ignored. Any send error while the finish page shows is treated as a
// time-out of the create request.
void CGroupCreateWizard::onSendError(uint32_t) {
    if (GetActivePage() == finish_) finish_->OnTimeout();
}

void CGroupCreateWizard::close() {
    EndDialogAsShown(*this, wxID_CANCEL);
}

CGroupCreateTypePage::CGroupCreateTypePage(CGroupCreateWizard &wizard)
    : GroupTypePage(GROUP_PAGE_CREATE_TYPE, wizard, wizard.link, true), owner_(wizard) {}

void CGroupCreateTypePage::TakeChoice(long row) {
    // The chosen row is taken as the type number itself.
    owner_.typeIndex = static_cast<int>(row);
    const GroupTypeInfo *type = link_.getGroupTypeInfo(owner_.typeIndex);
    // An unknown type clears pluginName rather than keeping the name from an earlier choice. The
    // finish page then sees no plug-in for it and sends nothing.
    owner_.pluginName = type ? type->pluginName : std::string();
}

CGroupCreateBasicPage::CGroupCreateBasicPage(CGroupCreateWizard &wizard)
    : PropertyPage(GROUP_PAGE_CREATE_BASIC, wxString::FromUTF8("填写基本信息")), wizard_(wizard) {}

void CGroupCreateBasicPage::OnInitPage() {
    // The byte limits apply to the code page 936 form, which is the form sent to the server.
    name_ = new GbkLimitedText(this, IDC_GROUP_NAME, kMaxGroupNameBytes);
    password_ = new GbkLimitedText(this, IDC_GROUP_PASSWORD, kMaxGroupPasswordBytes, wxString(),
                                   wxDefaultPosition, wxDefaultSize, wxTE_PASSWORD);
    auto *fields = new wxFlexGridSizer(2, 8, 8);
    fields->AddGrowableCol(1);
    fields->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("组名:")), 0,
                wxALIGN_CENTRE_VERTICAL);
    fields->Add(name_, 1, wxEXPAND);
    fields->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("密码:")), 0,
                wxALIGN_CENTRE_VERTICAL);
    fields->Add(password_, 1, wxEXPAND);
    auto *outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(fields, 0, wxEXPAND | wxALL, 24);
    SetSizer(outer);
}

void CGroupCreateBasicPage::OnSetActive() {
    wizard_.SetWizardButtons(GROUP_BUTTONS_BACK_NEXT);
    name_->SetFocus();
}

bool CGroupCreateBasicPage::OnKillActive() {
    // The fields are copied only when the page is left, and the function always returns true, so
    // leaving the page is never blocked. The finish page sees the text as it stood at the last
    // departure.
    wizard_.name = textToGbk(name_->GetValue());
    wizard_.password = textToGbk(password_->GetValue());
    return true;
}

CGroupCreateFinishPage::CGroupCreateFinishPage(CGroupCreateWizard &wizard)
    : GroupFinishPage(GROUP_PAGE_CREATE_FINISH, wizard), owner_(wizard) {}

void CGroupCreateFinishPage::OnSetActive() {
    // This runs on every visit, so going Back and then Next again sends a fresh request and
    // overwrites seq with the new number.
    const bool found = getGroupPluginInfo(owner_.pluginName) != nullptr;
    ShowDisplay(createStarting(found));
    if (!found) return;
    owner_.seq = owner_.link.udpSession->createGroup(static_cast<uint16_t>(owner_.typeIndex),
                                                     owner_.name, owner_.password);
}

void CGroupCreateFinishPage::OnCreateReply(uint32_t groupId) {
    // seq 0 marks that no create request is outstanding.
    owner_.seq = 0;
    ShowDisplay(createReplied(groupId));
}

void CGroupCreateFinishPage::OnTimeout() {
    owner_.seq = 0;
    ShowDisplay(finishTimedOut());
}
