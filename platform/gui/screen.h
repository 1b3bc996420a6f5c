#pragma once

#include <wx/gdicmn.h>

// The desktop as the windows see it: the whole screen, and the work area that the
// panels and docks leave free. Docking and the slide to the tray measure against it.
class Screen {
public:
    virtual ~Screen() = default;
    virtual wxSize size() = 0;
    virtual wxRect workArea() = 0;
};

Screen &screen();
// nullptr restores the real screen. Not owned.
void setScreen(Screen *replacement);
