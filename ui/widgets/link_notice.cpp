/*
 * Opens a link through the shared link opener. When the link is refused or opening fails, it shows
 * an exclamation box whose text is the chosen string pattern filled in with the link.
 */
#include "ui/widgets/link_notice.h"

#include "platform/gui/link_opener.h"
#include "platform/gui/message_box.h"
#include "ui/widgets/string_table.h"

namespace {

constexpr int kNotOpenedText = 663;

void Say(wxWindow *owner, int textId, const wxString &link) {
    MessageBoxRequest request;
    request.owner = owner;
    request.text = FormatWithText(StringFromId(textId), link);
    request.caption = StringFromId(-1);
    request.type = MB_OK | MB_ICONEXCLAMATION;
    request.textId = textId;
    messageBoxes().show(request);
}

}  // namespace

bool OpenLinkOrSay(wxWindow *owner, const wxString &link, int refusedTextId) {
    // Refusal is checked first, so a refused link never reaches the opener.
    if (!isOpenableLink(link)) {
        Say(owner, refusedTextId, link);
        return false;
    }
    if (!linkOpener().open(link)) {
        Say(owner, kNotOpenedText, link);
        return false;
    }
    return true;
}
