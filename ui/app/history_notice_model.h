#pragma once

#include <functional>

// Tells the user that the history cannot be written: once, not for every message of a
// burst, and again only after a save has succeeded in between. Messages received
// meanwhile are not acknowledged and come again; messages sent are delivered all the
// same, but not kept.
class HistoryNotice {
public:
    // Shows the notice. The main window installs one that shows it after the current
    // callback has returned: a box inside a socket's or a timer's callback would hold
    // that source until answered. None installed: nothing is shown.
    void setShow(std::function<void()> show) { show_ = std::move(show); }
    // The outcome of one save of a message; returns it.
    bool saved(bool ok);

private:
    std::function<void()> show_;
    bool told_ = false;
};

HistoryNotice &historyNotice();
