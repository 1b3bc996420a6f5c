#pragma once

#include <functional>
#include <utility>
#include <vector>

// Work for the end of a window benchmark's run, done by its main while the wx
// application still stands (a fixture's link and windows need it).
inline std::vector<std::function<void()>> &benchmarksEndWork() {
    static std::vector<std::function<void()>> work;
    return work;
}

// Last registered first, as objects are destroyed.
inline void RunBenchmarksEnd() {
    auto &work = benchmarksEndWork();
    while (!work.empty()) {
        std::function<void()> cleanup = std::move(work.back());
        work.pop_back();
        cleanup();
    }
}

// The one Fixture of the run that several benchmarks share: made on first use, deleted
// (its folders with it) at the end of the run.
template <typename Fixture>
Fixture &SharedFixture() {
    static Fixture *shared = nullptr;
    if (shared == nullptr) {
        shared = new Fixture();
        benchmarksEndWork().push_back([] {
            delete shared;
            shared = nullptr;
        });
    }
    return *shared;
}
