#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "core/records.h"
#include "ui/options/option_control_ids.h"

// The general page's check boxes: control id, label (UTF-8), the option bit it shows,
// the group box it sits in, and whether the user may change it.
struct OptionBox {
    int id;
    const char *label;
    uint32_t bit;
    int group;  // 0 window style, 1 general, 2 hot key
    bool enabled;
};

// Every box of the page in the order the page shows them.
const std::vector<OptionBox> &optionBoxes();

// What the general page decides: which boxes are ticked, which hot key is chosen, and
// what may be edited; written back into the options on OK.
class GeneralOptionsModel {
public:
    explicit GeneralOptionsModel(const ZynOption &options);

    bool checked(int id) const;
    void setChecked(int id, bool on);
    // 0: the default key; 1: the custom key.
    int hotKeyRadio() const { return radio_; }
    void setHotKeyRadio(int radio) { radio_ = radio; }
    uint32_t hotKey() const { return hotKey_; }
    void setHotKey(uint32_t code) { hotKey_ = code; }

    bool radiosEnabled() const { return checked(IDC_OPT_USE_HOTKEY); }
    bool hotKeyEnabled() const { return radiosEnabled() && radio_ == 1; }

    // Every bit of the page from its box (the disabled ones as they came), the default
    // key bit from the radios, and the custom key whether or not it is in use.
    void apply(ZynOption &options) const;

private:
    std::map<int, bool> checked_;
    int radio_;
    uint32_t hotKey_;
};
