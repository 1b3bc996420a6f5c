#pragma once

#include <wx/string.h>

#include <optional>

// What the X server knows of a top-level window: what window managers and task bars
// go by.
struct XWindowFacts {
    bool transient = false;
    bool skipTaskbar = false;
    bool hasIcon = false;
};

// The facts of the top-level window with the given title, if there is one.
std::optional<XWindowFacts> findXWindow(const wxString &title);
