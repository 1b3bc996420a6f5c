/*
 * Builds the two pages the group wizards share, plus two helpers for group windows. The type page
 * lists the link's type catalogue in a virtual list whose cells are fetched on demand, and it
 * hands the chosen row to a subclass when the user goes on. The finish page applies a
 * FinishDisplay to its status text, the sheet's buttons and the busy face.
 */
#include "ui/groups/group_wizard_pages.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>

#include "core/group.h"
#include "core/link.h"
#include "platform/gui/message_box.h"
#include "platform/gui/text_codec.h"
#include "platform/gui/wizard_sheet.h"
#include "res/strings.h"
#include "ui/app/main_window.h"
#include "ui/app/zyn_app.h"
#include "ui/groups/group_control_ids.h"
#include "ui/widgets/anim_face.h"
#include "ui/widgets/list_ctrl_ex.h"
#include "ui/widgets/owned_window.h"

namespace {

constexpr int kTypeColumn = 545;
constexpr int kPluginColumn = 546;
constexpr int kColumnWidth = 120;

}  // namespace

GroupTypePage::GroupTypePage(int templateId, WizardSheet &wizard, ZynLink &link, bool first)
    : PropertyPage(templateId, wxString::FromUTF8("组类型列表")),
      wizard_(wizard),
      link_(link),
      first_(first) {}

void GroupTypePage::OnInitPage() {
    list_ = new CListCtrlEx(this, IDC_GROUP_TYPE_LIST, wxDefaultPosition, wxDefaultSize, true);
    list_->SetFullRowSel(true);
    list_->InsertColumn(0, StringFromId(kTypeColumn), wxLIST_FORMAT_LEFT, kColumnWidth);
    list_->InsertColumn(1, StringFromId(kPluginColumn), wxLIST_FORMAT_CENTRE, kColumnWidth);
    // Cells are read from the catalogue each time they are asked for. A row the link has no entry
    // for shows empty text.
    list_->SetTextSource([this](long row, int column) {
        const GroupTypeInfo *type = link_.getGroupTypeInfo(static_cast<int>(row));
        if (!type) return wxString();
        return textFromGbk(column == 0 ? type->displayName : type->pluginName);
    });
    // The row count is set only here, so the list keeps the catalogue's size as it was when the
    // page was built.
    list_->SetItemCount(static_cast<long>(link_.groupTypes.size()));

    auto *top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("请选择一个组类型:")), 0, wxBOTTOM,
             6);
    top->Add(list_, 1, wxEXPAND);
    auto *outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(top, 1, wxEXPAND | wxALL, 12);
    SetSizer(outer);
}

void GroupTypePage::OnSetActive() {
    // A wizard that opens on this page gets no back button.
    wizard_.SetWizardButtons(first_ ? GROUP_BUTTONS_NEXT : GROUP_BUTTONS_BACK_NEXT);
    list_->SetFocus();
}

long GroupTypePage::Chosen() const {
    return list_ ? list_->GetSelectedItem() : -1;
}

int GroupTypePage::OnWizardNext() {
    long row = Chosen();
    // With no row selected the page stays and the subclass is not told, so TakeChoice is only ever
    // called with a row of 0 or more.
    if (row < 0) {
        MessageBoxById(IDS_CHOOSE_RECORD, IDS_SORRY, &wizard_, MB_OK);
        return kStay;
    }
    TakeChoice(row);
    return kGoOn;
}

GroupFinishPage::GroupFinishPage(int templateId, WizardSheet &wizard)
    : PropertyPage(templateId, wxString::FromUTF8("完成")), wizard_(wizard) {}

void GroupFinishPage::OnInitPage() {
    face_ = new CAnimFace(this, IDC_GROUP_BUSY_FACE);
    status_ = new wxStaticText(this, IDC_GROUP_STATUS, wxString(), wxDefaultPosition, wxDefaultSize,
                               wxALIGN_CENTRE_HORIZONTAL);
    auto *top = new wxBoxSizer(wxVERTICAL);
    top->AddStretchSpacer();
    top->Add(face_, 0, wxALIGN_CENTRE | wxALL, 12);
    top->Add(status_, 0, wxEXPAND | wxALL, 12);
    top->AddStretchSpacer();
    SetSizer(top);
}

wxString GroupFinishPage::StatusText() const {
    return status_ ? status_->GetLabel() : wxString();
}

void GroupFinishPage::ShowDisplay(const FinishDisplay &display) {
    wxString text = StringFromId(display.statusId);
    // Format runs only when withNumber is set. The number is widened to unsigned long for the
    // variadic call.
    if (display.withNumber)
        text = wxString::Format(text, static_cast<unsigned long>(display.number));
    status_->SetLabel(text);
    // The text wraps at the page width less 24. For example, a page 300 wide wraps at 276. A page
    // 48 wide or less passes -1, which leaves the text unwrapped.
    status_->Wrap(GetClientSize().x > 48 ? GetClientSize().x - 24 : -1);
    wizard_.SetWizardButtons(display.buttons);
    if (display.busy) {
        face_->Start();
    } else {
        face_->Stop();
    }
    Layout();
}

void PlaceGroupWindow(wxTopLevelWindow &window) {
    wxWindow *owner = mainWindow() ? mainWindow()->GetWindow() : nullptr;
    if (theApp) window.SetIcons(theApp->mainIcons);
    KeepAboveOwner(window, owner);
    PlaceBesideOwner(window, owner);
}

void MessageBoxWithAppTitle(int textId, wxWindow *owner) {
    MessageBoxRequest request;
    request.owner = owner;
    request.text = StringFromId(textId);
    request.textId = textId;
    // Without an application object, the caption falls back to a fixed name.
    request.caption = wxTheApp ? wxTheApp->GetAppDisplayName() : wxString("Talvo");
    request.type = MB_OK | MB_ICONINFORMATION;
    messageBoxes().show(request);
}
