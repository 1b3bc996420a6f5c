#pragma once

#include <wx/colour.h>
#include <wx/string.h>

#include <chrono>
#include <functional>
#include <ostream>

class wxBitmap;
class wxImage;
class wxDialog;
class wxWindow;

// Helpers of the one GUI test program. The wx application starts once for the whole
// run (in the program's main) and stays until the last test ends.

// Runs the event loop until condition holds or timeout passes; returns condition's
// last answer. Also useful with a condition that is never true, to let time pass.
bool pumpUntil(const std::function<bool()> &condition,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(3000));

// Handles the events already waiting, without waiting for more.
void pumpPending();

// Clicks the button of that id inside window as the user would (a wxEVT_BUTTON from
// the button itself); fails the test when there is none.
void clickButton(wxWindow *window, int id);

// Runs action once dialog runs modally (from inside its modal loop), so a test can
// press its buttons.
void whenModal(wxDialog *dialog, std::function<void()> action);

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
