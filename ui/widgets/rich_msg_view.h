#pragma once

#include <wx/string.h>

#include "platform/gui/colorref.h"
#include "ui/widgets/rich_edit_ctrl_ex.h"

class ZynLink;
class ZynMsg;

// Transcript colours: received, sent, and stored messages shown again.
constexpr COLORREF kRecvMsgColour = 0xFF0000;
constexpr COLORREF kSentMsgColour = 0x008000;
constexpr COLORREF kHistoryMsgColour = 0x808080;

// The transcript of a conversation: one message after another, each under a header
// line with the sender's name and the time in the given colour.
class CRichMsgView : public CRichEditCtrlEx {
public:
    using CRichEditCtrlEx::CRichEditCtrlEx;

    // The sender's name found through the link (senderNick).
    void appendMsg(const ZynMsg &msg, COLORREF colour, const ZynLink &link);
    void appendMsg(const ZynMsg &msg, COLORREF colour, const wxString &name);
};
