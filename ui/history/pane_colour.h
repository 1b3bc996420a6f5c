#pragma once

#include <wx/colour.h>

#include <cstdint>

#include "platform/gui/colorref.h"
#include "ui/history/msg_settings_model.h"

// A colour of message.cfg as a pane takes it: the default colour gives the desktop's.
inline wxColour PaneColour(uint32_t colour) {
    return colour == MsgMgrSettings::kDefaultColour ? wxNullColour : colourFromRef(colour);
}
