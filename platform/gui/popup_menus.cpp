/*
 * Wraps the real wx pop-up menu as the replaceable default and turns its answer into the program's
 * command number.
 */
#include "platform/gui/popup_menus.h"

#include <wx/menu.h>
#include <wx/window.h>

#include "platform/gui/menu_ids.h"
#include "platform/replaceable.h"

namespace {

class WxPopupMenus : public PopupMenus {
public:
    int choose(wxWindow *owner, wxMenu &menu, const wxPoint &position) override {
        int chosen = owner->GetPopupMenuSelectionFromUser(menu, position);
        // A dismissed menu gives wxID_NONE, which becomes 0; a moved id such as 0x1000 becomes
        // 0x8000.
        return chosen == wxID_NONE ? 0 : MenuIdToCommand(chosen);
    }
};

WxPopupMenus wxMenus;
Replaceable<PopupMenus> current(wxMenus);

}  // namespace

PopupMenus &popupMenus() {
    return current.get();
}

void setPopupMenus(PopupMenus *replacement) {
    current.replace(replacement);
}
