#pragma once

#include "ui/chat/send_msg_model.h"

class wxWindow;

// What holds a send's model: its send window, or, once that closed, the keeper of
// closed windows' sends. Both are in the link's window registry while they hold it.
class SendHolder {
public:
    virtual bool holds(const SendMsgModel *model) const = 0;
    // The window a box about the send belongs to; nullptr for none.
    virtual wxWindow *boxOwner() = 0;
    // The user has answered a failure of the send: the model has sent again or given up.
    virtual void answered(SendMsgModel &model) = 0;

protected:
    ~SendHolder() = default;
};

// Puts a failed send to the user (the resend question for a single send or a broadcast,
// where Yes sends again through the server and No stops waiting; the notice that the
// user is offline for one given up; the notice when a multi-send ended with a failure),
// once the callback that reported the failure has
// returned: a box inside the resend timer's callback would stop that timer until it is
// answered. The box goes to whoever holds the model by then, and nothing is shown when
// nobody does (the user was signed off). Other updates ask nothing.
void TellSendFailure(SendMsgModel &model, SendUpdate update);
// A send the route refused (signed out) fails the same way, after the send returns: the
// user hears that they are offline.
void TellUnsent(SendMsgModel &model);
