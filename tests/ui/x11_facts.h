#pragma once

#include <wx/string.h>

#include <optional>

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
};

// The facts of the top-level window with the given title, if there is one; found also
// inside the frames a window manager puts around its windows.
std::optional<XWindowFacts> findXWindow(const wxString &title);

// Whether the top-level window titled upper is stacked above the one titled lower (each
// found inside its window manager's frame); false when either is not found.
bool isStackedAbove(const wxString &upper, const wxString &lower);
