#pragma once

#include <cstdint>

// What the main window hears from its tray icon: a left press, a left double click
// (in place of the second press), a right release.
enum class TrayMouse { LeftDown, LeftDoubleClick, RightUp };

// What the desktop's tray gives: one event per left click and one per right press,
// with no double click and no right release. This rebuilds the events the main
// window expects: a second left click within the double-click time of a first is a
// double click, and a third starts over; a right press stands for the release and,
// as another button between two clicks does, keeps them from pairing.
class TrayClickModel {
public:
    // Times in milliseconds on a clock that wraps at 32 bits.
    TrayMouse leftClick(uint32_t now, uint32_t doubleClickMs);
    TrayMouse rightPress();

private:
    bool firstClickWaiting_ = false;
    uint32_t firstClickAt_ = 0;
};
