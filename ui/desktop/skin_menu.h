#pragma once

#include <wx/string.h>

#include <string>
#include <vector>

#include "ui/widgets/skin_bitmaps.h"

struct ZynOption;
class wxTopLevelWindow;

// What the skin menu needs of the main window.
class SkinOwner {
public:
    // The window the menu opens over; minimised while the skin changes.
    virtual wxTopLevelWindow &SkinWindow() = 0;
    virtual ZynOption &SkinOptions() = 0;
    // The contact list draws with skin from now on (null: the plain look).
    virtual void UseSkin(const SkinBitmaps *skin) = 0;
    virtual void SaveOptions() = 0;
    // Shows the main window again, restored and repainted.
    virtual void ShowMain() = 0;

protected:
    ~SkinOwner() = default;
};

// The skin button's menu: the plain look and one item per folder of skins/, the
// current choice marked. Owns the skin in use; a skin that fails to load leaves the
// one in use as it was, and the user is told.
class SkinMenu {
public:
    static constexpr int kPlainLook = 1000;  // the first folder is kPlainLook + 1

    // programDir ends with "/".
    SkinMenu(SkinOwner &owner, const wxString &programDir);

    // Shows the menu at the cursor and carries out the choice.
    void Choose();
    // The options name the skin (GBK bytes; empty: the plain look): loaded and handed
    // to the contact list. A skin that fails to load leaves the look as it was; false
    // then.
    bool UseNamed(const std::string &name);
    // Carries out menu command (kPlainLook or a folder's), given the folder names the
    // menu listed.
    void Pick(int command, const std::vector<wxString> &folders);

    const SkinBitmaps &skin() const { return skin_; }

private:
    wxString SkinsFolder() const;

    SkinOwner &owner_;
    wxString programDir_;
    SkinBitmaps skin_;
};
