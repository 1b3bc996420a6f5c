#include "ui/chat/view_msg_model.h"

#include <list>

#include "core/link.h"
#include "core/records.h"
#include "ui/app/main_window.h"
#include "ui/widgets/local_time.h"

ViewMsgModel::ViewMsgModel(MainWindow &main, const QID &qid, const SessionRequests &requests)
    : main_(main), qid_(qid), requests_(requests) {}

std::unique_ptr<ZynMsg> ViewMsgModel::next() {
    std::unique_ptr<ZynMsg> shown;
    std::list<std::unique_ptr<ZynMsg>> unopened;
    while (std::unique_ptr<ZynMsg> msg = main_.TakePendingMsg(&qid_)) {
        if (msg->type != MSG_SESSION_REQUEST) {
            shown = std::move(msg);
            break;
        }
        // The request window copies what it needs; one that could not open goes back
        // where it stood, still flashing, rather than being lost.
        if (requests_.open(*msg) == nullptr) unopened.push_front(std::move(msg));
    }
    // Put back last first, so they stand in their old order.
    for (auto &request : unopened) main_.PutBackPendingMsg(std::move(request));
    return shown;
}

bool ViewMsgModel::showable(const ZynMsg &msg) const {
    return msg.qid == qid_ && !msg.isSysMsg() &&
           (msg.type != MSG_SESSION_REQUEST || requests_.installed());
}

bool ViewMsgModel::nextEnabled() const {
    for (const auto &msg : main_.GetLink().pendingMsgs) {
        if (showable(*msg)) return true;
    }
    return false;
}

std::string ViewMsgModel::dateText(uint32_t when) {
    return localTimeText(when, "%Y/%m/%d");
}

std::string ViewMsgModel::timeText(uint32_t when) {
    return localTimeText(when, "%H:%M:%S");
}
