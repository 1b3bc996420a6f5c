#pragma once

#include <cstdint>

// Hears what a watched descriptor is ready for. Every call comes from the thread
// that runs the wx event loop, and only after the kernel confirmed the readiness at
// that moment: a listener may close, destroy or re-arm any watch (its own too)
// from inside a call.
class FdWatchListener {
public:
    // Data, a datagram or a waiting connection can be taken; level-triggered, so
    // whatever is left is reported again on the next turn of the loop.
    virtual void onFdReadable() = 0;
    // A pending connect ended: 0, or the error code it failed with.
    virtual void onFdConnected(int error) { (void)error; }
    // The descriptor can take more bytes (once per watchWrite, see there).
    virtual void onFdWritable() {}
    // The peer closed or reset the stream and nothing is left to read; reported
    // once, after which input is no longer watched.
    virtual void onFdHangup() {}

protected:
    ~FdWatchListener() = default;
};

// Watches one descriptor on the running wx event loop (console or GTK). All
// watches share one epoll set of ours, registered once with the loop, so that
// interest can change and watches can go away at any moment, even in the middle of
// a wake-up that still has events queued for them: an event whose watch is gone is
// dropped. The watch neither owns nor closes the descriptor; destroy the watch
// before closing it. The set joins the loop of the application that exists when
// the first watch is made, so a GUI program makes none before its wxApp.
class FdWatch {
public:
    FdWatch(int fd, FdWatchListener &listener);
    ~FdWatch();
    FdWatch(const FdWatch &) = delete;
    FdWatch &operator=(const FdWatch &) = delete;

    // From now on report readable data and the peer's hang-up.
    void watchInput();
    // A non-blocking connect is under way: report its end through onFdConnected,
    // then watch input when it succeeded.
    void watchConnect();
    // Report the next moment the descriptor can take bytes. The watch stays armed
    // after that report only while the kernel's buffer is still full (a send would
    // block), so a writer that left room hears nothing more until it asks again.
    void watchWrite();

    int fd() const { return fd_; }

private:
    friend class FdWatchHub;
    void dispatch();
    void updateInterest();

    enum class Kind { Datagram, Stream, Listening };

    const int fd_;
    FdWatchListener &listener_;
    const uint64_t token_;
    const Kind kind_;
    bool input_ = false;
    bool connecting_ = false;
    bool writeWanted_ = false;
    uint32_t registeredEvents_ = 0;
};
