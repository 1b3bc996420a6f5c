#pragma once

#include "ui/contacts/custom_settings_model.h"
#include "ui/contacts/detail_pages.h"

class wxCheckListBox;
class wxCheckBox;
class wxChoice;
class wxTextCtrl;
class ZynContact;

enum : int {
    IDC_CUSTOM_ITEMS = 1313,
    IDC_CUSTOM_GREETING = 1092,
    IDC_CUSTOM_OWN_SOUNDS = 1327,
    IDC_CUSTOM_SOUND_EVENT = 1317,
    IDC_CUSTOM_SOUND_FILE = 1066,
    IDC_CUSTOM_BROWSE = 1314,
    IDC_CUSTOM_PLAY = 1316,
    IDC_CUSTOM_SAVE = 1060,
};

// The per-friend settings of a stored contact. Saving writes them into the contact and
// its stored record; the server hears nothing of them.
class CDetailCustomDlg : public CDetailPage {
public:
    CDetailCustomDlg(DetailSheet &sheet, ZynContact &contact);

    // Button 1060.
    void save();

protected:
    void OnInitPage() override;
    void ToControls() override {}
    void ApplyEditing() override {}

private:
    void EnableControls();
    void OnSoundEvent();
    void OnPlay();
    void OnBrowse();

    ZynContact &contact_;
    CustomSettings settings_;
    int event_ = 0;
    wxCheckListBox *items_ = nullptr;
    wxTextCtrl *greeting_ = nullptr;
    wxCheckBox *ownSounds_ = nullptr;
    wxChoice *soundEvent_ = nullptr;
    wxTextCtrl *file_ = nullptr;
    wxWindow *browse_ = nullptr;
    wxWindow *play_ = nullptr;
};
