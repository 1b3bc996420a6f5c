/*
 * Builds the per-friend settings page over a working copy of the contact's settings. The controls
 * are filled from the copy, the sound file field edits one of two slots chosen by the event
 * choice, and the page's own save button writes the copy back into the contact and its stored
 * record.
 */
#include "ui/contacts/detail_custom_page.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "core/user_files.h"
#include "platform/gui/choosers.h"
#include "platform/gui/text_codec.h"
#include "ui/app/zyn_app.h"
#include "ui/contacts/contact_control_ids.h"
#include "ui/widgets/gbk_limited_text.h"
#include "ui/widgets/profile_fields_model.h"
#include "ui/widgets/sound_trial.h"

namespace {

// Item i's text is string id 139 + i; for example, the greet item (bit 2) uses 141.
constexpr int kFirstItemText = 139;  // 139..143, one for each flag bit

}  // namespace

CDetailCustomDlg::CDetailCustomDlg(DetailSheet &sheet, ZynContact &contact)
    : CDetailPage(sheet, 828, "好友个人设定"), contact_(contact) {}

void CDetailCustomDlg::OnInitPage() {
    // The page works on this copy; contact_ changes only in save.
    settings_ = customSettingsOf(contact_);
    items_ = new wxCheckListBox(this, IDC_CUSTOM_ITEMS);
    for (int i = 0; i < CustomSettings::kItems; ++i) {
        items_->Append(StringFromId(kFirstItemText + i));
        items_->Check(static_cast<unsigned>(i), settings_.items[i]);
    }
    // The greeting is held as GBK bytes, so it is decoded for display and limited to
    // kGreetingBytes of them.
    greeting_ = new GbkLimitedText(this, IDC_CUSTOM_GREETING, kGreetingBytes,
                                   textFromGbk(settings_.greeting));
    ownSounds_ = new wxCheckBox(this, IDC_CUSTOM_OWN_SOUNDS, wxString::FromUTF8("自定义声音"));
    ownSounds_->SetValue(settings_.ownSounds);
    soundEvent_ = new wxChoice(this, IDC_CUSTOM_SOUND_EVENT);
    soundEvent_->Append(wxString::FromUTF8("好友上线"));
    soundEvent_->Append(wxString::FromUTF8("好友消息"));
    soundEvent_->SetSelection(0);
    // Starts on sound 0 to match the event choice's first entry and event_ = 0. File names go
    // through the file-name conversion, not GBK.
    file_ = new GbkLimitedText(this, IDC_CUSTOM_SOUND_FILE, soundFileFieldBytes(),
                               wxString(settings_.sounds[0].c_str(), *wxConvFileName));
    browse_ = new wxButton(this, IDC_CUSTOM_BROWSE, wxString::FromUTF8("浏览"));
    play_ = new wxButton(this, IDC_CUSTOM_PLAY, wxString::FromUTF8("播放"));
    auto *saveButton = new wxButton(this, IDC_CUSTOM_SAVE, wxString::FromUTF8("修改"));

    items_->Bind(wxEVT_CHECKLISTBOX, [this](wxCommandEvent &) { EnableControls(); });
    ownSounds_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent &) { EnableControls(); });
    soundEvent_->Bind(wxEVT_CHOICE, [this](wxCommandEvent &) { OnSoundEvent(); });
    browse_->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { OnBrowse(); });
    play_->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { OnPlay(); });
    saveButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { save(); });

    auto *options = new wxStaticBoxSizer(wxVERTICAL, this, wxString::FromUTF8("个人选项"));
    options->Add(items_, wxSizerFlags(1).Expand().Border(wxALL, 4));
    auto *greetingRow = new wxBoxSizer(wxHORIZONTAL);
    greetingRow->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("问候语:")),
                     wxSizerFlags().CentreVertical().Border(wxRIGHT, 8));
    greetingRow->Add(greeting_, wxSizerFlags(1));
    options->Add(greetingRow, wxSizerFlags().Expand().Border(wxALL, 4));

    auto *sounds = new wxFlexGridSizer(3, 8, 8);
    sounds->AddGrowableCol(1);
    sounds->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("声音:")),
                wxSizerFlags().CentreVertical());
    sounds->Add(soundEvent_, wxSizerFlags().Expand());
    sounds->Add(play_);
    sounds->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("文件:")),
                wxSizerFlags().CentreVertical());
    sounds->Add(file_, wxSizerFlags().Expand());
    sounds->Add(browse_);

    auto *fields = new wxBoxSizer(wxVERTICAL);
    fields->Add(options, wxSizerFlags(1).Expand().Border(wxLEFT | wxRIGHT | wxTOP, 12));
    fields->Add(ownSounds_, wxSizerFlags().Border(wxLEFT | wxRIGHT | wxTOP, 12));
    fields->Add(sounds, wxSizerFlags().Expand().Border(wxALL, 12));
    // The save button takes the Modify button's place in the shared button row.
    SetPageSizer(fields, saveButton);
    // Runs once all controls exist, to set their first enabled state from the loaded settings.
    EnableControls();
}

void CDetailCustomDlg::EnableControls() {
    // Item 2 is the greet bit, so the greeting can be edited only while greeting is checked.
    greeting_->Enable(items_->IsChecked(2));
    bool own = ownSounds_->GetValue();
    for (wxWindow *control :
         {static_cast<wxWindow *>(soundEvent_), static_cast<wxWindow *>(file_), browse_, play_})
        control->Enable(own);
}

void CDetailCustomDlg::OnSoundEvent() {
    // The field's text is stored under the previous event before event_ changes. For example, with
    // event 0 shown, typing a.wav and picking event 1 stores a.wav in sounds[0] and then shows
    // sounds[1].
    settings_.sounds[event_] = std::string(file_->GetValue().fn_str());
    // Any selection other than 1, including none, counts as sound 0.
    event_ = soundEvent_->GetSelection() == 1 ? 1 : 0;
    file_->ChangeValue(wxString(settings_.sounds[event_].c_str(), *wxConvFileName));
}

void CDetailCustomDlg::OnPlay() {
    // Started and left to play: waiting for its end would hold up every window.
    PlayOrSayWhy(std::string(file_->GetValue().fn_str()), wxGetTopLevelParent(this));
}

void CDetailCustomDlg::OnBrowse() {
    FileChoice request;
    request.owner = wxGetTopLevelParent(this);
    request.wildcard = "*.wav|*.wav";
    request.defaultExtension = "wav";
    // A cancelled choice leaves the field unchanged.
    if (std::optional<wxString> path = choosers().chooseFile(request)) file_->SetValue(*path);
}

void CDetailCustomDlg::save() {
    for (int i = 0; i < CustomSettings::kItems; ++i)
        settings_.items[i] = items_->IsChecked(static_cast<unsigned>(i));
    settings_.ownSounds = ownSounds_->GetValue();
    // Only the shown event's file is read here; the other slot was stored when the choice last
    // changed.
    settings_.sounds[event_] = std::string(file_->GetValue().fn_str());
    // The greeting is saved even while its field is disabled.
    settings_.greeting = textToGbk(greeting_->GetValue());
    applyCustomSettings(settings_, contact_);
    saveContact(contact_);
}
