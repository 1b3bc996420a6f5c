/*
 * Keeps the sends of send windows closed before they finished, in one keeper registered as a
 * window and made on demand. Acknowledgements and send errors reach a model by its sequence
 * number; failures go to the user, and a finished send is released. A one-second watchdog ticks
 * every model; when the last send goes, the keeper unregisters, stops its timer and deletes
 * itself.
 */
#include "ui/chat/closed_sends.h"

#include <algorithm>

namespace {

ClosedSends *keeper = nullptr;

constexpr int kWatchdogTickMs = 1000;

}  // namespace

ClosedSends::ClosedSends()
    : ZynWindow(WINDOW_CLOSED_SENDS, nullptr), watchdog_([this] { tick(); }) {}

ClosedSends *ClosedSends::instance() {
    return keeper;
}

void ClosedSends::adopt(std::unique_ptr<SendRoute> route, std::unique_ptr<SendMsgModel> model) {
    // The first adoption, or the first after the keeper deleted itself, makes a new keeper.
    if (keeper == nullptr) keeper = new ClosedSends();
    keeper->sends_.push_back({std::move(route), std::move(model)});
    keeper->watchdog_.start(kWatchdogTickMs);
}

SendMsgModel *ClosedSends::find(uint32_t seq) const {
    auto found = std::find_if(sends_.begin(), sends_.end(),
                              [seq](const Send &send) { return send.model->isSeq(seq); });
    return found == sends_.end() ? nullptr : found->model.get();
}

bool ClosedSends::holds(const SendMsgModel *model) const {
    return std::any_of(sends_.begin(), sends_.end(),
                       [model](const Send &send) { return send.model.get() == model; });
}

bool ClosedSends::isSeq(uint32_t seq) const {
    return find(seq) != nullptr;
}

void ClosedSends::onAck(uint32_t seq) {
    if (SendMsgModel *model = find(seq)) settle(model, model->onAck(seq));
}

void ClosedSends::onSendError(uint32_t seq) {
    if (SendMsgModel *model = find(seq)) settle(model, model->onSendError(seq));
}

void ClosedSends::settle(SendMsgModel *model, SendUpdate update) {
    if (update == SendUpdate::AskResend || update == SendUpdate::MultiSendFailed ||
        update == SendUpdate::Offline) {
        // Kept until the user has answered.
        TellSendFailure(*model, update);
        return;
    }
    if (!model->waiting()) release(model);
}

void ClosedSends::answered(SendMsgModel &model) {
    // Sent again while signed out: refused at once, and asked about again.
    if (model.hasUnsent()) {
        TellUnsent(model);
        return;
    }
    if (!model.waiting()) release(&model);
}

void ClosedSends::release(SendMsgModel *model) {
    // The model must be one held here; callers pass only models found among sends_.
    sends_.erase(std::find_if(sends_.begin(), sends_.end(),
                              [model](const Send &send) { return send.model.get() == model; }));
    // Called by the link or after a box, neither of which touches the keeper again: the
    // last send takes the keeper with it.
    if (sends_.empty()) close();
}

void ClosedSends::tick() {
    // Each tick lets the model move overdue messages on, then asks the user about any that stay
    // unsent.
    for (Send &send : sends_) {
        send.model->tick();
        TellUnsent(*send.model);
    }
}

void ClosedSends::close() {
    unregister();
    watchdog_.stop();
    // Cleared before the delete so instance() reports none and the next adopt builds a new keeper.
    keeper = nullptr;
    delete this;
}
