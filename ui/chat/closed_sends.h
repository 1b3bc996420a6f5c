#pragma once

#include <memory>
#include <vector>

#include "core/zyn_window.h"
#include "platform/event_timer.h"
#include "ui/chat/send_msg_model.h"
#include "ui/chat/send_questions.h"

// The sends of send windows closed while they waited. Each still ends as in its
// window: stored on its acknowledgement, moved to the server by its watchdog, and a
// failure is put to the user (the resend question, or the multi-send notice) with no
// window to own the box. Made by an adoption, it lives while it holds a send, and
// leaves with the link's windows at log-off.
class ClosedSends : public ZynWindow, public SendHolder {
public:
    // Takes a waiting send with the route it goes by.
    static void adopt(std::unique_ptr<SendRoute> route, std::unique_ptr<SendMsgModel> model);
    // The one that holds sends, nullptr when none does.
    static ClosedSends *instance();

    bool isSeq(uint32_t seq) const override;
    void onAck(uint32_t seq) override;
    void onSendError(uint32_t seq) override;
    // Forgets every send (log-off): nothing more of them is stored or reported.
    void close() override;

    bool holds(const SendMsgModel *model) const override;
    wxWindow *boxOwner() override { return nullptr; }
    void answered(SendMsgModel &model) override;

private:
    struct Send {
        std::unique_ptr<SendRoute> route;
        std::unique_ptr<SendMsgModel> model;
    };

    ClosedSends();
    SendMsgModel *find(uint32_t seq) const;
    // Answers the update as the send window would, and lets go of a finished send.
    void settle(SendMsgModel *model, SendUpdate update);
    // Lets go of the send once nothing more of it is to come: neither an answer of the
    // server nor the user's.
    void release(SendMsgModel *model);
    void tick();

    std::vector<Send> sends_;
    EventTimer watchdog_;
};
