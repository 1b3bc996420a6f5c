/*
 * Loads the idle-input library with dlopen and calls its getLastTickCount for the time of the last
 * input. idleHook answers with the binding a test installed, or else with a real binding built on
 * first use.
 */
#include "platform/idle_hook.h"

#include <dlfcn.h>

namespace {

class LibraryIdleHook final : public IdleHook {
public:
    ~LibraryIdleHook() override { release(); }

    bool bind(const std::string &libraryPath) override {
        // Released first, so a bind that fails leaves nothing bound.
        release();
        if (libraryPath.empty() || libraryPath.front() != '/') return false;
        library_ = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library_) return false;
        // The library stays loaded without the function until the next release.
        get_ = reinterpret_cast<uint32_t (*)()>(dlsym(library_, "getLastTickCount"));
        return get_ != nullptr;
    }

    void release() override {
        get_ = nullptr;
        if (library_) dlclose(library_);
        library_ = nullptr;
    }

    // With no function bound the answer is 0.
    uint32_t lastInputTick() override { return get_ ? get_() : 0; }

private:
    void *library_ = nullptr;
    uint32_t (*get_)() = nullptr;
};

IdleHook *current = nullptr;

}  // namespace

IdleHook &idleHook() {
    static LibraryIdleHook real;
    return current ? *current : real;
}

void setIdleHook(IdleHook *replacement) {
    // The pointer is only stored, so the replacement must outlive its use.
    current = replacement;
}
