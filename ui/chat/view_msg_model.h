#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/qid.h"
#include "platform/gui/window_slot.h"

class MainWindow;
class ZynMsg;

// The decisions of the message viewer: which pending message of the contact shows next
// and whether another waits. Session requests are not shown as text: each goes to the
// session-request window's slot, and while no such window can be opened it stays queued.
class ViewMsgModel {
public:
    using SessionRequests = WindowSlot<const ZynMsg &>;

    ViewMsgModel(MainWindow &main, const QID &qid, const SessionRequests &requests);

    // Takes the contact's next message to show out of the queue; nullptr when none.
    std::unique_ptr<ZynMsg> next();
    // Whether a further message would show.
    bool nextEnabled() const;

    // The message time in local time, as the viewer's date and time fields show it.
    static std::string dateText(uint32_t when);
    static std::string timeText(uint32_t when);

private:
    bool showable(const ZynMsg &msg) const;

    MainWindow &main_;
    QID qid_;
    const SessionRequests &requests_;
};
