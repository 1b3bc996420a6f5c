/*
 * Answers the screen size and work area of the first display, held in a Replaceable so that
 * setScreen can put a fake in its place.
 */
#include "platform/gui/screen.h"

#include <wx/display.h>

#include "platform/replaceable.h"

namespace {

class DisplayScreen : public Screen {
public:
    wxSize size() override { return wxDisplay(0u).GetGeometry().GetSize(); }
    wxRect workArea() override { return wxDisplay(0u).GetClientArea(); }
};

DisplayScreen displayScreen;
Replaceable<Screen> current(displayScreen);

}  // namespace

Screen &screen() {
    return current.get();
}

void setScreen(Screen *replacement) {
    current.replace(replacement);
}
