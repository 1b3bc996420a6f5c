/*
 * Builds the skin popup from the folders under programDir_ plus "skins" and marks the item that
 * matches the GBK-stored option. Pick maps a command back to a folder by index. A load goes
 * through LoadSkin into the owned skin_, so a failure keeps the current look; on success the owner
 * draws with skin_, and Pick then has the options saved and the window shown.
 */
#include "ui/desktop/skin_menu.h"

#include <wx/filename.h>
#include <wx/toplevel.h>

#include "core/records.h"
#include "platform/gui/message_box.h"
#include "platform/gui/popup_menus.h"
#include "platform/gui/text_codec.h"
#include "res/pictures.h"
#include "ui/desktop/skin_loader.h"
#include "ui/widgets/gfx_popup_menu.h"

namespace {

constexpr int kChosenPicture = IDB_CHOSEN;
constexpr int kOtherPicture = IDB_NOT_CHOSEN;
constexpr int kPlainLookText = 533;

}  // namespace

SkinMenu::SkinMenu(SkinOwner &owner, const wxString &programDir)
    : owner_(owner), programDir_(programDir) {}

wxString SkinMenu::SkinsFolder() const {
    return programDir_ + "skins";
}

void SkinMenu::Choose() {
    const std::vector<wxString> folders = ListSkins(SkinsFolder());
    // The option holds GBK bytes and is converted before it is compared with folder names. An
    // empty option marks the plain look.
    const wxString current = textFromGbk(owner_.SkinOptions().skin);
    CGfxPopupMenu menu;
    menu.AppendCommand(kPlainLook, kPlainLookText);
    menu.SetItemBitmap(kPlainLook, current.empty() ? kChosenPicture : kOtherPicture);
    for (size_t i = 0; i < folders.size(); ++i) {
        // Folder i gets command kPlainLook + 1 + i, so the third folder (i = 2) is 1003. Pick
        // reverses this mapping with the same folder list.
        const int command = kPlainLook + 1 + static_cast<int>(i);
        menu.AppendCommand(command, folders[i]);
        menu.SetItemBitmap(command, folders[i] == current ? kChosenPicture : kOtherPicture);
    }
    const int chosen = popupMenus().choose(&owner_.SkinWindow(), menu);
    // A result of 0 means the menu was closed without a choice.
    if (chosen != 0) Pick(chosen, folders);
}

bool SkinMenu::UseNamed(const std::string &name) {
    if (name.empty()) {
        owner_.UseSkin(nullptr);
        return true;
    }
    if (!LoadSkin(skin_, wxFileName(SkinsFolder(), textFromGbk(name)).GetFullPath())) return false;
    owner_.UseSkin(&skin_);
    return true;
}

void SkinMenu::Pick(int command, const std::vector<wxString> &folders) {
    const int index = command - kPlainLook - 1;
    // Commands outside the listed folders return before the window is touched. With two folders,
    // 1003 gives index 2 and returns here.
    if (command != kPlainLook && (index < 0 || index >= static_cast<int>(folders.size()))) return;
    wxTopLevelWindow &window = owner_.SkinWindow();
    // The window stays minimised while the skin loads, even if the load fails. ShowMain at the end
    // brings it back.
    window.Iconize(true);
    ZynOption &options = owner_.SkinOptions();
    if (command == kPlainLook) {
        owner_.UseSkin(nullptr);
        options.skin.clear();
    } else {
        const wxString &name = folders[index];
        wxString why;
        if (LoadSkin(skin_, wxFileName(SkinsFolder(), name).GetFullPath(), &why)) {
            owner_.UseSkin(&skin_);
            options.skin = textToGbk(name);
        } else {
            // The option keeps naming the skin that is shown, not the one that failed.
            MessageBoxRequest box;
            box.owner = &window;
            box.text =
                wxString::Format(wxString::FromUTF8("皮肤“%s”载入失败，仍使用原来的皮肤。"), name);
            box.type = MB_OK | MB_ICONWARNING;
            messageBoxes().show(box);
        }
    }
    // Every path past the range check reaches this point, including a failed load, whose option
    // still names the skin shown.
    owner_.SaveOptions();
    owner_.ShowMain();
}
