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
