#include <wx/app.h>
#include <wx/init.h>

#include <cstdio>

#include "ui/app/zyn_app.h"

// The program's own main: an ordinary end of the start-up (the user cancelled the
// sign-in) exits with 0; a display or program folder that cannot be used is a failure.
int main(int argc, char **argv) {
    wxApp::SetInstance(new CZynApp());
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "Talvo: cannot open the display\n");
        return 1;
    }
    int result = 0;
    if (wxTheApp->CallOnInit()) {
        result = wxTheApp->OnRun();
    } else {
        result = theApp->startUpExitCode;
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
