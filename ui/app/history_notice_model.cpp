/*
 * Holds one shared HistoryNotice, whose saved() calls show only on the first failure after a
 * success.
 */
#include "ui/app/history_notice_model.h"

bool HistoryNotice::saved(bool ok) {
    if (ok) {
        told_ = false;
    } else if (!told_) {
        told_ = true;
        if (show_) show_();
    }
    return ok;
}

HistoryNotice &historyNotice() {
    static HistoryNotice notice;
    return notice;
}
