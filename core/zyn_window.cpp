/*
 * Keeps the link's registries matching live windows: each window joins its list when constructed
 * and leaves on unregister or destruction; without a link, nothing happens.
 */
#include "core/zyn_window.h"

#include "core/link.h"

ZynWindow::ZynWindow(int type, const QID *qid) : type(type), qid(qid ? *qid : QID()) {
    if (theLink) theLink->windows.push_back(this);
}

ZynWindow::~ZynWindow() {
    unregister();
}

void ZynWindow::unregister() {
    if (theLink) theLink->windows.remove(this);
}

// Unregistering first keeps the window in the list only once, at the back.
void ZynWindow::reenter() {
    if (!theLink) return;
    unregister();
    theLink->windows.push_back(this);
}

GroupWindow::GroupWindow(uint32_t groupId) : groupId(groupId) {
    if (theLink) theLink->groupWindows.push_back(this);
}

GroupWindow::~GroupWindow() {
    unregister();
}

void GroupWindow::unregister() {
    if (theLink) theLink->groupWindows.remove(this);
}
