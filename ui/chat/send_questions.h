#pragma once

#include <functional>

#include "ui/chat/send_msg_model.h"

class wxWindow;

// What the user is told when a send fails, by its window or, once that closed, with no
// owner: the resend question for a single send or a broadcast (Yes sends again through
// the server, No stops waiting), the notice when a multi-send ended with a failure.
// The boxes run modal loops in which the link may close the holder of the model:
// alive() says afterwards whether it still exists. False when it no longer does.
bool AnswerSendError(SendMsgModel &model, SendUpdate update, wxWindow *owner,
                     const std::function<bool()> &alive);
void ReportMultiSendFailed(wxWindow *owner);
