#pragma once

#include <string>

#include "platform/gui/property_page.h"

class ZynOption;
class wxButton;
class wxChoice;
class wxRadioButton;
class wxTextCtrl;

// The options sheet's sound page: sounds on or off, and the wave file of each of the
// four events.
class COptionSoundDlg : public PropertyPage {
public:
    static constexpr int kTemplateId = 593;
    static constexpr int kEvents = 4;

    explicit COptionSoundDlg(ZynOption &options);

    void OnInitPage() override;
    void OnOK() override;

    void OnChooseEvent();
    void OnBrowse();
    void OnPlay();
    void EnableSoundControls();

private:
    // The edit's file into the event shown.
    void StoreShown();

    ZynOption &options_;
    bool soundOn_;
    std::string files_[kEvents];
    int shown_ = 0;
    wxRadioButton *on_ = nullptr;
    wxRadioButton *off_ = nullptr;
    wxChoice *event_ = nullptr;
    wxTextCtrl *file_ = nullptr;
    wxButton *browse_ = nullptr;
    wxButton *play_ = nullptr;
};
