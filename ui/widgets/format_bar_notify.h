#pragma once

#include "ui/widgets/char_format_model.h"

// What the format bar asks of its owner, the input box.
constexpr int kFormatBarId = 0xE800;
constexpr int FBN_SETFORMAT = 0x1000;
constexpr int FBN_GETFORMAT = 0x1001;
constexpr int NM_RETURN = -4;
constexpr int NM_SETFOCUS = -7;
constexpr int NM_KILLFOCUS = -8;

// The bar's buttons; their commands reach the owner.
constexpr int ID_FORMAT_BOLD = 32832;
constexpr int ID_FORMAT_ITALIC = 32833;
constexpr int ID_FORMAT_UNDERLINE = 32834;
constexpr int ID_FORMAT_COLOR = 32835;
constexpr int ID_FORMAT_FACE = 32836;

struct FormatBarNotify {
    int code;
    CharFormat format;  // FBN_GETFORMAT: the mask asks, the owner fills
};

class FormatBarOwner {
public:
    // 1 for the format codes the owner handled, 0 otherwise.
    virtual long OnFormatBarNotify(FormatBarNotify &notify) = 0;
    // A button of the bar, by the program's command number.
    virtual void OnFormatCommand(int commandId) = 0;

protected:
    ~FormatBarOwner() = default;
};
