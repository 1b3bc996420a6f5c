#include <wx/log.h>

#include "ui/app/zyn_app.h"

// Stands in for the main window until it is built: start-up ends here, and the
// program closes cleanly.
bool StartMainWindow() {
    wxLogMessage("Talvo: the main window is not built yet; start-up ends here");
    return false;
}
