/*
 * Builds the sound page: an on/off radio pair, and an event choice that shares one file field.
 * files_ holds each event's file while the page is open, and shown_ is the event whose file the
 * field shows. The field's text is written back to files_ before shown_ changes and on OK. OnOK
 * then sets the sound flag and copies all event files into the options.
 */
#include "ui/options/option_sound_dlg.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "core/records.h"
#include "platform/gui/choosers.h"
#include "ui/app/zyn_app.h"
#include "ui/options/option_control_ids.h"
#include "ui/widgets/gbk_limited_text.h"
#include "ui/widgets/profile_fields_model.h"
#include "ui/widgets/sound_trial.h"

namespace {

// File names are the file system's bytes, not code page 936 texts.
wxString shownName(const std::string &file) {
    return wxString(file.c_str(), *wxConvFileName);
}
std::string storedName(const wxString &shown) {
    return std::string(shown.fn_str());
}

}  // namespace

COptionSoundDlg::COptionSoundDlg(ZynOption &options)
    : PropertyPage(kTemplateId, wxString::FromUTF8("声音设置")),
      options_(options),
      soundOn_(options.flags & OPT_SOUND) {}

void COptionSoundDlg::OnInitPage() {
    const auto text = [](const char *utf8) { return wxString::FromUTF8(utf8); };
    // The page edits copies; options_.sounds changes only in OnOK.
    for (int event = 0; event < kEvents; ++event) files_[event] = options_.sounds[event];

    auto *power = new wxStaticBoxSizer(wxHORIZONTAL, this, text("声音开关"));
    on_ = new wxRadioButton(power->GetStaticBox(), IDC_OPT_SOUND_ON, text("打开声音"),
                            wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    off_ = new wxRadioButton(power->GetStaticBox(), IDC_OPT_SOUND_OFF, text("关闭声音"));
    (soundOn_ ? on_ : off_)->SetValue(true);
    power->Add(on_, wxSizerFlags().Border(wxRIGHT, 24));
    power->Add(off_);

    auto *choice = new wxStaticBoxSizer(wxVERTICAL, this, text("声音选择"));
    wxWindow *box = choice->GetStaticBox();
    event_ = new wxChoice(box, IDC_OPT_SOUND_EVENT);
    for (const char *name : {"新上线", "客户消息", "系统消息", "组"}) event_->Append(text(name));
    // The choice and the field start on the same event, shown_.
    event_->SetSelection(shown_);
    file_ = new GbkLimitedText(box, IDC_OPT_SOUND_FILE, soundFileFieldBytes(),
                               shownName(files_[shown_]));
    browse_ = new wxButton(box, IDC_OPT_SOUND_BROWSE, text("浏览"));
    play_ = new wxButton(box, IDC_OPT_SOUND_PLAY, text("播放"));
    auto *grid = new wxFlexGridSizer(2, 8, 8);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(box, wxID_ANY, text("声音：")), wxSizerFlags().CentreVertical());
    grid->Add(event_);
    grid->Add(new wxStaticText(box, wxID_ANY, text("声音文件:")), wxSizerFlags().CentreVertical());
    grid->Add(file_, wxSizerFlags().Expand());
    auto *buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(browse_, wxSizerFlags().Border(wxRIGHT, 6));
    buttons->Add(play_);
    choice->Add(grid, wxSizerFlags().Expand().Border(wxBOTTOM, 8));
    choice->Add(buttons, wxSizerFlags().Expand());

    auto *top = new wxBoxSizer(wxVERTICAL);
    top->Add(power, wxSizerFlags().Expand().Border(wxALL, 10));
    top->Add(choice, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxBOTTOM, 10));
    SetSizer(top);

    on_->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent &) { EnableSoundControls(); });
    off_->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent &) { EnableSoundControls(); });
    event_->Bind(wxEVT_CHOICE, [this](wxCommandEvent &) { OnChooseEvent(); });
    browse_->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { OnBrowse(); });
    play_->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { OnPlay(); });
    EnableSoundControls();
}

void COptionSoundDlg::EnableSoundControls() {
    // Only the four event controls follow the radios; the radios themselves stay enabled.
    const bool on = on_->GetValue();
    for (wxWindow *control : std::initializer_list<wxWindow *>{event_, file_, browse_, play_})
        control->Enable(on);
}

void COptionSoundDlg::StoreShown() {
    // Stores the field's text as file system bytes for the event on show; this must happen before
    // shown_ moves, or the edit is lost.
    files_[shown_] = storedName(file_->GetValue());
}

void COptionSoundDlg::OnChooseEvent() {
    const int chosen = event_->GetSelection();
    // No selection, or an index beyond the table, is ignored, leaving the field and shown_ as they
    // are.
    if (chosen < 0 || chosen >= kEvents) return;
    // Save first, then switch: swapping these steps would write the old text into the new event's
    // slot.
    StoreShown();
    shown_ = chosen;
    // ChangeValue, unlike SetValue, sends no text change event.
    file_->ChangeValue(shownName(files_[shown_]));
}

void COptionSoundDlg::OnBrowse() {
    FileChoice request;
    request.owner = wxGetTopLevelParent(this);
    request.wildcard = "*.wav|*.wav";
    request.defaultExtension = "wav";
    request.defaultName = file_->GetValue();
    // A cancelled chooser leaves the field as it was. A chosen path reaches files_ only when the
    // event changes or on OK.
    if (std::optional<wxString> path = choosers().chooseFile(request)) file_->SetValue(*path);
}

void COptionSoundDlg::OnPlay() {
    // Plays what the field holds now, even if it is not stored yet.
    PlayOrSayWhy(storedName(file_->GetValue()), wxGetTopLevelParent(this));
}

void COptionSoundDlg::OnOK() {
    options_.flags = on_->GetValue() ? options_.flags | OPT_SOUND : options_.flags & ~OPT_SOUND;
    // Picks up the edit of the event still on show, which no choice change has stored.
    StoreShown();
    for (int event = 0; event < kEvents; ++event) options_.sounds[event] = files_[event];
}
