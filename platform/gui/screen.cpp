#include "platform/gui/screen.h"

#include <wx/display.h>

namespace {

class DisplayScreen : public Screen {
public:
    wxSize size() override { return wxDisplay(0u).GetGeometry().GetSize(); }
    wxRect workArea() override { return wxDisplay(0u).GetClientArea(); }
};

DisplayScreen displayScreen;
Screen *current = &displayScreen;

}  // namespace

Screen &screen() {
    return *current;
}

void setScreen(Screen *replacement) {
    current = replacement ? replacement : &displayScreen;
}
