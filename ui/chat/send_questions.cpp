#include "ui/chat/send_questions.h"

#include "platform/gui/message_box.h"
#include "ui/app/zyn_app.h"

void ReportMultiSendFailed(wxWindow *owner) {
    MessageBoxById(532, 148, owner, MB_OK | MB_ICONERROR);
}

bool AnswerSendError(SendMsgModel &model, SendUpdate update, wxWindow *owner,
                     const std::function<bool()> &alive) {
    if (update == SendUpdate::MultiSendFailed) {
        ReportMultiSendFailed(owner);
        return alive();
    }
    if (update != SendUpdate::AskResend) return true;
    int answer = MessageBoxById(147, 148, owner, MB_YESNO | MB_ICONERROR);
    if (!alive()) return false;
    if (answer == IDYES) {
        model.resend();
    } else {
        model.giveUp();
    }
    return true;
}
