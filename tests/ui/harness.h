#pragma once

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/colour.h>
#include <wx/string.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

class wxBitmap;
class wxImage;
class wxDialog;

// Helpers of the one GUI test program. The wx application starts once for the whole
// run (in the program's main) and stays until the last test ends.

// Runs the event loop until condition holds or timeout passes; returns condition's
// last answer. Also useful with a condition that is never true, to let time pass.
bool pumpUntil(const std::function<bool()> &condition,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(3000));

// Handles the events already waiting, without waiting for more.
void pumpPending();

// Clicks the button of that id inside window as the user would (a wxEVT_BUTTON from
// the button itself); fails the test, without clicking, when there is none or it is
// disabled.
void clickButton(wxWindow *window, int id);

// Runs action once dialog runs modally (from inside its modal loop), so a test can
// press its buttons.
void whenModal(wxDialog *dialog, std::function<void()> action);

// Runs action once a modal dialog of type Dialog is up, however it was opened.
template <typename Dialog>
void whenModalOf(std::function<void(Dialog &)> action) {
    wxTheApp->CallAfter([action] {
        for (wxWindow *window : wxTopLevelWindows) {
            auto *dialog = dynamic_cast<Dialog *>(window);
            if (dialog && dialog->IsModal()) {
                action(*dialog);
                return;
            }
        }
        whenModalOf<Dialog>(action);
    });
}

// The control with the id inside window, as the type asked for; a test failure and
// nullptr when there is none of that type.
template <typename Control>
Control *control(wxWindow *window, int id) {
    auto *found = dynamic_cast<Control *>(window->FindWindow(id));
    EXPECT_NE(found, nullptr) << "control " << id;
    return found;
}

// The same on the active page of a wizard or sheet (ids repeat across pages).
template <typename Control, typename Sheet>
Control *pageControl(Sheet &sheet, int id) {
    return control<Control>(sheet.GetActivePage(), id);
}

// Clicks the button with the id inside window as the user would; a test failure, and
// no click, when there is none or it is disabled.
void click(wxWindow *window, int id);

// A key pressed and let go in window's top-level window, handed to GTK as the X server
// would hand it (to the widget with the window's focus, then GTK's own bindings such as
// Tab's), without the X server: no window manager or input focus can take it.
// keyval: a GDK key value (GDK_KEY_Tab); state: GDK modifier bits.
void pressKey(wxWindow *window, unsigned keyval, unsigned state = 0);

// The field inside scope (a panel or group box looked into) whose native widget holds
// the keyboard focus of scope's window; nullptr when none inside scope has it.
wxWindow *focusedIn(wxWindow *scope);

// Gives start the focus, then presses Tab (Shift+Tab when backwards) steps times; the ids
// of the fields inside scope (start's top-level window when none) that had the focus
// after each press, 0 when none had it.
std::vector<int> tabWalk(wxWindow *start, int steps, bool backwards = false,
                         wxWindow *scope = nullptr);

// The ids of the fields inside window that Tab should reach, in reading order
// (FieldsInReadingOrder).
std::vector<int> readingOrder(wxWindow *window);

// Tab from the first field of window (a dialog or the shown page of a sheet) visits its
// fields in reading order, at least two of them; what names the window in a failure.
void expectTabFollowsReadingOrder(wxWindow *window, const std::string &what);

// What window shows now, read from its own X window (with the caption strips and
// frames the program draws itself); an invalid image when it has no X window.
wxImage windowPixels(wxWindow *window);

// Saves what window shows (or a bitmap) as <build>/ui-shots/<name>.png, so a person
// can look at what a test saw; returns the file's path, empty when nothing could be
// saved.
wxString saveWindowShot(wxWindow *window, const wxString &name);
wxString saveBitmapShot(const wxBitmap &bitmap, const wxString &name);

// The program folder the build made (<build>/bin), with the generated pictures.
wxString builtProgramDir();

// Lets test failures show colours as rgb(r, g, b).
void PrintTo(const wxColour &colour, std::ostream *out);
