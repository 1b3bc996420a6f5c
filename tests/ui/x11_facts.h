#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <optional>

class wxTopLevelWindow;

// What the X server knows of a top-level window: what window managers and task bars
// go by.
struct XWindowFacts {
    bool transient = false;
    bool skipTaskbar = false;
    bool hasIcon = false;
    // Shown on the screen (its map state is not unmapped).
    bool mapped = false;
    // Minimised: its WM_STATE, as the window manager set it, is iconic.
    bool iconic = false;
    // Kept above other windows (_NET_WM_STATE_ABOVE).
    bool above = false;
};

// The facts of the top-level window with the given title, if there is one; found also
// inside the frames a window manager puts around its windows.
std::optional<XWindowFacts> findXWindow(const wxString &title);

// Whether the top-level window titled upper is stacked above the one titled lower (each
// found inside its window manager's frame); false when either is not found.
bool isStackedAbove(const wxString &upper, const wxString &lower);

// The same facts and order for windows of this process, found by their X windows:
// several windows may share a title.
std::optional<XWindowFacts> findXWindow(const wxTopLevelWindow &window);
bool isStackedAbove(const wxTopLevelWindow &upper, const wxTopLevelWindow &lower);
// The window's rectangle on the screen with its window manager's frame.
wxRect framedRect(const wxTopLevelWindow &window);

// Asks the window manager to minimise window as its title bar's button does: a
// WM_CHANGE_STATE message to the root window.
void requestIconic(const wxTopLevelWindow &window);
