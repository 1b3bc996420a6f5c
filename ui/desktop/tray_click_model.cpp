/*
 * Pairs left clicks by the time of a first click that is still waiting. Unsigned subtraction keeps
 * the gap correct when the clock wraps.
 */
#include "ui/desktop/tray_click_model.h"

TrayMouse TrayClickModel::leftClick(uint32_t now, uint32_t doubleClickMs) {
    if (firstClickWaiting_ && now - firstClickAt_ <= doubleClickMs) {
        firstClickWaiting_ = false;
        return TrayMouse::LeftDoubleClick;
    }
    firstClickWaiting_ = true;
    firstClickAt_ = now;
    return TrayMouse::LeftDown;
}

TrayMouse TrayClickModel::rightPress() {
    firstClickWaiting_ = false;
    return TrayMouse::RightUp;
}
