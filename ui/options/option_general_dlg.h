#pragma once

#include <map>

#include "platform/gui/property_page.h"
#include "ui/options/general_options_model.h"

class HotKeyCtrl;
class wxCheckBox;
class wxRadioButton;
class wxStaticText;

// The options sheet's general page: window style, general settings and the hot key
// that fetches messages.
class COptionGeneralDlg : public PropertyPage {
public:
    static constexpr int kTemplateId = 231;

    explicit COptionGeneralDlg(ZynOption &options);

    void OnInitPage() override;
    void OnOK() override;

    // The radios follow the use-hot-key box, the key field the custom radio as well.
    void EnableHotKeyControls();

private:
    void ReadControls();

    ZynOption &options_;
    GeneralOptionsModel model_;
    std::map<int, wxCheckBox *> boxes_;
    wxRadioButton *defaultKey_ = nullptr;
    wxRadioButton *customKey_ = nullptr;
    HotKeyCtrl *hotKey_ = nullptr;
    wxStaticText *hint_ = nullptr;
};
