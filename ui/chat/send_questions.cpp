/*
 * Defers a failed send's question or notice to the event loop and shows it against whichever
 * holder has the model by then. TellSendFailure keeps only the three failure updates and queues
 * ask with the model's address and serial. ask finds a live holder through holderOf before each
 * use of the model.
 */
#include "ui/chat/send_questions.h"

#include <wx/app.h>

#include "core/link.h"
#include "core/zyn_window.h"
#include "platform/gui/message_box.h"
#include "res/strings.h"
#include "ui/app/main_window.h"
#include "ui/app/zyn_app.h"

namespace {

constexpr int kMultiSendFailedText = 532;

// A model is alive while a holder in the registry holds it.
SendHolder *holderOf(const SendMsgModel *model, uint64_t serial) {
    // No main window means no registry to search, so no holder.
    if (mainWindow() == nullptr) return nullptr;
    for (ZynWindow *window : mainWindow()->GetLink().windows) {
        auto *holder = dynamic_cast<SendHolder *>(window);
        // The first holder that claims the model decides: a serial that no longer matches returns
        // nullptr without searching further.
        if (holder != nullptr && holder->holds(model))
            return model->serial() == serial ? holder : nullptr;
    }
    return nullptr;
}

void ask(SendMsgModel *model, uint64_t serial, SendUpdate update) {
    // The boxes run modal loops in which the holder may close or hand the model on:
    // it is looked up again after each.
    SendHolder *holder = holderOf(model, serial);
    if (holder == nullptr) return;
    if (update == SendUpdate::MultiSendFailed) {
        MessageBoxById(kMultiSendFailedText, IDS_SORRY, holder->boxOwner(), MB_OK | MB_ICONERROR);
    } else if (update == SendUpdate::Offline) {
        MessageBoxById(IDS_SEND_OFFLINE, IDS_SORRY, holder->boxOwner(), MB_OK | MB_ICONEXCLAMATION);
    } else {
        const int answer =
            MessageBoxById(IDS_RESEND_ASK, IDS_SORRY, holder->boxOwner(), MB_YESNO | MB_ICONERROR);
        // Holder gone after the Yes/No box: neither resend nor giveUp runs, and nobody is told.
        if (holderOf(model, serial) == nullptr) return;
        if (answer == IDYES) {
            model->resend();
        } else {
            model->giveUp();
        }
    }
    // answered goes to the holder found after the last box, which may differ from the one that
    // owned the box.
    if ((holder = holderOf(model, serial)) != nullptr) holder->answered(*model);
}

}  // namespace

void TellSendFailure(SendMsgModel &model, SendUpdate update) {
    if (update != SendUpdate::AskResend && update != SendUpdate::MultiSendFailed &&
        update != SendUpdate::Offline)
        return;
    SendMsgModel *failed = &model;
    const uint64_t serial = model.serial();
    // Only the address and serial are captured, not a reference. When the lambda runs, the model
    // may be gone, and ask checks that before touching it.
    wxTheApp->CallAfter([failed, serial, update] { ask(failed, serial, update); });
}

void TellUnsent(SendMsgModel &model) {
    // A model with nothing unsent asks nothing.
    if (model.hasUnsent()) TellSendFailure(model, model.failUnsent());
}
