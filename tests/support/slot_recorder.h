#pragma once

#include <tuple>
#include <type_traits>
#include <vector>

#include "platform/gui/window_slot.h"

// Replaces a window slot's creator while it lives: every open is recorded with its
// arguments and answered with window (nullptr unless set). The previous creator comes
// back at the end.
template <typename... Args>
class SlotRecorder {
public:
    explicit SlotRecorder(WindowSlot<Args...> &slot) : slot_(slot), previous_(slot.creator()) {
        slot.install([this](Args... args) -> wxWindow * {
            opened.emplace_back(args...);
            return window;
        });
    }
    ~SlotRecorder() { slot_.install(previous_); }
    SlotRecorder(const SlotRecorder &) = delete;
    SlotRecorder &operator=(const SlotRecorder &) = delete;

    std::vector<std::tuple<std::decay_t<Args>...>> opened;
    wxWindow *window = nullptr;

private:
    WindowSlot<Args...> &slot_;
    typename WindowSlot<Args...>::Creator previous_;
};
