#pragma once

#include <wx/log.h>

#include <functional>
#include <string>
#include <utility>

class wxWindow;

// The place where one window opens a window that another part of the program builds.
// The part that builds the window installs its creator; until then the slot's stub
// logs the request and opens nothing, so the opener can be written and tested first.
// Tests install creators of their own to see what was opened (and put the previous
// one back from creator()).
template <typename... Args>
class WindowSlot {
public:
    using Creator = std::function<wxWindow *(Args...)>;

    explicit WindowSlot(std::string name) : name_(std::move(name)) {}

    void install(Creator creator) { creator_ = std::move(creator); }
    bool installed() const { return static_cast<bool>(creator_); }
    const Creator &creator() const { return creator_; }
    const std::string &name() const { return name_; }

    // The window made, or nullptr.
    wxWindow *open(Args... args) const {
        if (!creator_) {
            wxLogMessage("window \"%s\" is not available yet", name_);
            return nullptr;
        }
        return creator_(std::forward<Args>(args)...);
    }

private:
    std::string name_;
    Creator creator_;
};

// The place where one window runs a modal window that another part of the program
// builds, and learns whether the user accepted it. Until the part installs its runner
// the slot logs the request and answers false.
template <typename... Args>
class ModalSlot {
public:
    using Runner = std::function<bool(Args...)>;

    explicit ModalSlot(std::string name) : name_(std::move(name)) {}

    void install(Runner runner) { runner_ = std::move(runner); }
    bool installed() const { return static_cast<bool>(runner_); }
    const Runner &runner() const { return runner_; }

    // True when the window was closed with OK.
    bool run(Args... args) const {
        if (!runner_) {
            wxLogMessage("window \"%s\" is not available yet", name_);
            return false;
        }
        return runner_(std::forward<Args>(args)...);
    }

private:
    std::string name_;
    Runner runner_;
};
