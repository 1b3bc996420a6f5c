#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// Looks a host name up without blocking the windows: the look-up runs on a short
// worker thread through the resolver seam (platform/resolver.h) and its answer comes
// back on the user-interface thread. Every start makes the look-ups started before it
// stale, and a stale answer, or one arriving after the object is gone, is dropped.
class AsyncHostLookup {
public:
    // The first IPv4 address in host byte order, or nothing when the name is unknown.
    using Answer = std::function<void(std::optional<uint32_t> address)>;

    explicit AsyncHostLookup(Answer answer);
    ~AsyncHostLookup();
    AsyncHostLookup(const AsyncHostLookup &) = delete;
    AsyncHostLookup &operator=(const AsyncHostLookup &) = delete;

    // Returns the look-up's generation token.
    uint64_t start(const std::string &host);
    // Drops the answer of whatever is under way.
    void cancel();
    bool pending() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

// Called once at exit, before the application object goes: workers still blocked in a
// look-up then finish without posting anything.
void stopHostLookups();
