#include "ui/app/main_window.h"

namespace {

MainWindow *installed = nullptr;

}  // namespace

MainWindow *mainWindow() {
    return installed;
}

void setMainWindow(MainWindow *window) {
    installed = window;
}
