// The main window's side of received messages and the unread queue: the incoming parts
// on the bridge, the gestures that open pending messages, and what the queue shows.
#include <wx/button.h>

#include "core/link.h"
#include "core/records.h"
#include "ui/app/zyn_app.h"
#include "ui/incoming/incoming_parts.h"
#include "ui/main/main_control_ids.h"
#include "ui/main/zyn_dlg.h"
#include "ui/widgets/button_st.h"
#include "ui/widgets/zynet_ctrl.h"

void CZynDlg::MakeIncomingParts() {
    incoming_ = std::make_unique<IncomingParts>(*link_, contactList_->model(), *this, *this,
                                                theApp->linkBridge, [this] { ShowMain(); });
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent &) { OnSysMsg(); }, IDC_SYSMSG);
}

std::unique_ptr<ZynMsg> CZynDlg::TakePendingMsg(const QID *qid) {
    return incoming_->queue.TakePendingMsg(qid);
}

void CZynDlg::PutBackPendingMsg(std::unique_ptr<ZynMsg> msg) {
    incoming_->queue.PutBack(std::move(msg));
}

void CZynDlg::QueueMsg(std::unique_ptr<ZynMsg> msg) {
    incoming_->queue.QueueMsg(std::move(msg));
}

void CZynDlg::OpenContact(ZynContact &contact) {
    incoming_->opener.OpenContact(contact);
}

void CZynDlg::OnContactMessage() {
    incoming_->opener.OnContactMessage();
}

void CZynDlg::OpenGroupChat(ZynGroup &group) {
    incoming_->opener.OpenGroupChat(group);
}

void CZynDlg::OnSysMsg() {
    incoming_->opener.OnSysMsg();
}

void CZynDlg::OpenNextMsg() {
    incoming_->opener.OpenNextMsg();
}

void CZynDlg::RemovePendingMsgs(const QID &qid) {
    incoming_->queue.RemoveContact(qid);
}

void CZynDlg::startTrayFlash() {
    desktop_->startTrayFlash();
}

void CZynDlg::stopTrayFlash() {
    desktop_->stopTrayFlash();
    // The tray shows the status again, and a login under way its animation.
    session_->updateStatusDisplay();
}

void CZynDlg::restoreSysMsgButton() {
    if (CButtonST *sysMsg = button(IDC_SYSMSG)) sysMsg->SetIcon(icons_.sysMsg);
}
