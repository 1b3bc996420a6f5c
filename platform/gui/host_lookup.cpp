/*
 * Runs each look-up on a detached thread that blocks in the resolver, then posts the answer to the
 * user-interface thread with CallAfter. The shared State lives on while any worker or posted call
 * holds it. There, the generation and the alive and waiting flags decide whether the answer still
 * counts.
 */
#include "platform/gui/host_lookup.h"

#include <wx/app.h>

#include <mutex>
#include <thread>

#include "platform/resolver.h"

namespace {

// Held across the postingOpen check and the CallAfter together, so stopHostLookups cannot slip
// between them and let a worker post into an application that is going away.
std::mutex postingLock;
bool postingOpen = true;

}  // namespace

// Touched only on the user-interface thread.
struct AsyncHostLookup::State {
    Answer answer;
    uint64_t generation = 0;
    bool waiting = false;
    bool alive = true;
};

AsyncHostLookup::AsyncHostLookup(Answer answer) : state_(std::make_shared<State>()) {
    state_->answer = std::move(answer);
}

AsyncHostLookup::~AsyncHostLookup() {
    state_->alive = false;
}

uint64_t AsyncHostLookup::start(const std::string &host) {
    uint64_t generation = ++state_->generation;
    state_->waiting = true;
    Resolver *resolver = &blockingResolver();
    std::shared_ptr<State> state = state_;
    std::thread([host, resolver, state, generation] {
        std::optional<uint32_t> address = resolver->resolveIPv4(host);
        std::lock_guard<std::mutex> lock(postingLock);
        if (!postingOpen || !wxTheApp) return;
        wxTheApp->CallAfter([state, generation, address] {
            if (!state->alive || generation != state->generation || !state->waiting) return;
            state->waiting = false;
            state->answer(address);
        });
    }).detach();
    return generation;
}

void AsyncHostLookup::cancel() {
    ++state_->generation;
    state_->waiting = false;
}

bool AsyncHostLookup::pending() const {
    return state_->waiting;
}

void stopHostLookups() {
    std::lock_guard<std::mutex> lock(postingLock);
    postingOpen = false;
}
