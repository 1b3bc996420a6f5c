#include "ui/incoming/incoming_windows.h"

#include "core/group.h"
#include "core/link.h"
#include "core/records.h"
#include "core/zyn_window.h"
#include "ui/app/waiting_windows.h"
#include "ui/app/window_slots.h"
#include "ui/widgets/my_dlg.h"

namespace {

// An open window comes to the front; true when there was one.
template <typename Registered>
bool bringToFront(Registered *window) {
    if (!window) return false;
    if (auto *dialog = dynamic_cast<CMyDlg *>(window)) dialog->BringToFront();
    return true;
}

// The open window, else the one openNew makes, shows the message; false when neither can.
template <typename Registered, typename OpenNew>
bool showIn(Registered *open, OpenNew openNew, const ZynMsg &msg) {
    auto *shower =
        open ? dynamic_cast<MessageShower *>(open) : dynamic_cast<MessageShower *>(openNew());
    if (!shower) return false;
    shower->OnRecvMessage(msg);
    return true;
}

}  // namespace

bool SlotIncomingWindows::showInChat(ZynContact &contact, const ZynMsg &msg) {
    return showIn(
        link_.findWindow(WINDOW_SEND_MSG, &contact.qid),
        [&] { return windowSlots().sendMsg.open(&contact); }, msg);
}

bool SlotIncomingWindows::openChat(ZynContact &contact) {
    if (bringToFront(link_.findWindow(WINDOW_SEND_MSG, &contact.qid))) return true;
    return windowSlots().sendMsg.open(&contact) != nullptr;
}

void SlotIncomingWindows::openViewer(ZynContact &contact) {
    if (!bringToFront(link_.findWindow(WINDOW_VIEW_MSG, &contact.qid)))
        windowSlots().viewMsg.open(&contact);
}

void SlotIncomingWindows::enableNextButton(ZynContact &contact) {
    if (auto *viewer =
            dynamic_cast<PendingViewer *>(link_.findWindow(WINDOW_VIEW_MSG, &contact.qid)))
        viewer->EnableNextButton();
}

bool SlotIncomingWindows::showInGroupChat(ZynGroup &group, const ZynMsg &msg) {
    return showIn(
        link_.findGroupWindow(group.id), [&] { return windowSlots().groupChat.open(&group); }, msg);
}

bool SlotIncomingWindows::openGroupChat(ZynGroup &group) {
    if (bringToFront(link_.findGroupWindow(group.id))) return true;
    return windowSlots().groupChat.open(&group) != nullptr;
}

bool SlotIncomingWindows::openSysMsg(const ZynMsg &msg) {
    return windowSlots().sysMsg.open(msg) != nullptr;
}

void SlotIncomingWindows::openSysHistory() {
    if (!bringToFront(link_.findWindow(WINDOW_SYS_HISTORY))) windowSlots().sysHistory.open();
}

bool SlotIncomingWindows::openSessionRequest(const ZynMsg &msg) {
    return windowSlots().sessionRequest.open(msg) != nullptr;
}

void SlotIncomingWindows::openDetails(const QID &qid) {
    windowSlots().viewDetail.open(qid);
}
