/*
 * Builds the general page from the optionBoxes table and a GeneralOptionsModel, which gives each
 * check box, the default/custom radios and the HotKeyCtrl their starting values. Each change of
 * the use-hot-key box or a radio first copies all controls into the model with ReadControls, then
 * lets the model decide which hot key controls are enabled. OnOK reads the controls once more and
 * has the model apply itself to the options.
 */
#include "ui/options/option_general_dlg.h"

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "ui/app/zyn_app.h"
#include "ui/options/hot_key_ctrl.h"
#include "ui/options/option_control_ids.h"

namespace {

// String id of the hint shown under the key field once a combination is refused.
constexpr int kKeyHintText = 641;

}  // namespace

COptionGeneralDlg::COptionGeneralDlg(ZynOption &options)
    : PropertyPage(kTemplateId, wxString::FromUTF8("参数设置")),
      options_(options),
      model_(options) {}

void COptionGeneralDlg::OnInitPage() {
    const char *groups[] = {"窗口风格", "综合设置", "设置提取消息热键"};
    wxStaticBoxSizer *boxes[3];
    for (int group = 0; group < 3; ++group)
        boxes[group] = new wxStaticBoxSizer(wxVERTICAL, this, wxString::FromUTF8(groups[group]));
    // Each box goes into the group its entry names (0, 1 or 2), and boxes_ keeps it by id so
    // ReadControls can copy every box into the model.
    for (const OptionBox &box : optionBoxes()) {
        wxStaticBoxSizer *sizer = boxes[box.group];
        auto *check = new wxCheckBox(sizer->GetStaticBox(), box.id, wxString::FromUTF8(box.label));
        check->SetValue(model_.checked(box.id));
        check->Enable(box.enabled);
        sizer->Add(check, wxSizerFlags().Border(wxBOTTOM, 4));
        boxes_[box.id] = check;
    }

    wxWindow *keyBox = boxes[2]->GetStaticBox();
    defaultKey_ = new wxRadioButton(keyBox, IDC_OPT_DEFAULT_HOTKEY, wxString::FromUTF8("默认热键"),
                                    wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    customKey_ = new wxRadioButton(keyBox, IDC_OPT_CUSTOM_HOTKEY, wxString::FromUTF8("自定义热键"));
    hotKey_ = new HotKeyCtrl(keyBox, IDC_OPT_HOTKEY);
    hotKey_->SetHotKey(model_.hotKey());
    hint_ = new wxStaticText(keyBox, wxID_ANY, StringFromId(kKeyHintText));
    hint_->Hide();
    // The hint stays hidden until the first refusal and then stays shown; Layout makes room for it
    // in the box.
    hotKey_->OnRefused([this] {
        hint_->Show();
        Layout();
    });
    (model_.hotKeyRadio() == 0 ? defaultKey_ : customKey_)->SetValue(true);

    // Two columns: each radio beside its key, the fixed default text or the field; only the second
    // column grows.
    auto *keys = new wxFlexGridSizer(2, 6, 12);
    keys->AddGrowableCol(1);
    keys->Add(defaultKey_, wxSizerFlags().CentreVertical());
    keys->Add(new wxStaticText(keyBox, wxID_ANY, "CTRL + ALT + Z"),
              wxSizerFlags().CentreVertical());
    keys->Add(customKey_, wxSizerFlags().CentreVertical());
    keys->Add(hotKey_, wxSizerFlags().Expand());
    boxes[2]->Add(keys, wxSizerFlags().Expand());
    boxes[2]->Add(hint_, wxSizerFlags().Border(wxTOP, 4));

    auto *row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(boxes[0], wxSizerFlags(1).Expand().Border(wxRIGHT, 8));
    row->Add(boxes[1], wxSizerFlags(1).Expand());
    auto *top = new wxBoxSizer(wxVERTICAL);
    top->Add(row, wxSizerFlags().Expand().Border(wxALL, 10));
    top->Add(boxes[2], wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxBOTTOM, 10));
    SetSizer(top);

    // ReadControls must come before EnableHotKeyControls, because the enable state comes from the
    // model, which would otherwise still hold the old values.
    boxes_[IDC_OPT_USE_HOTKEY]->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent &) {
        ReadControls();
        EnableHotKeyControls();
    });
    defaultKey_->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent &) {
        ReadControls();
        EnableHotKeyControls();
    });
    customKey_->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent &) {
        ReadControls();
        EnableHotKeyControls();
        // Choosing custom moves focus to the field, so the next key press is taken as the
        // combination.
        hotKey_->SetFocus();
    });
    // Sets the starting enable state from the model as loaded.
    EnableHotKeyControls();
}

void COptionGeneralDlg::ReadControls() {
    for (const auto &[id, check] : boxes_) model_.setChecked(id, check->GetValue());
    model_.setHotKeyRadio(defaultKey_->GetValue() ? 0 : 1);
    model_.setHotKey(hotKey_->GetHotKey());
}

void COptionGeneralDlg::EnableHotKeyControls() {
    defaultKey_->Enable(model_.radiosEnabled());
    customKey_->Enable(model_.radiosEnabled());
    hotKey_->Enable(model_.hotKeyEnabled());
}

void COptionGeneralDlg::OnOK() {
    ReadControls();
    model_.apply(options_);
}
