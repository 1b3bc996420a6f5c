#include "ui/app/main_window.h"

#include "core/link.h"
#include "platform/gui/modal_questions.h"

namespace {

MainWindow *installed = nullptr;

}  // namespace

MainWindow *mainWindow() {
    return installed;
}

void setMainWindow(MainWindow *window) {
    installed = window;
    // Every question is put for the user the main window's link holds.
    if (window) {
        setQuestionOwner([window] { return window->GetLink().userGeneration(); });
    } else {
        setQuestionOwner(nullptr);
    }
}
