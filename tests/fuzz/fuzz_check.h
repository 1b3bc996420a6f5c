#pragma once

#include <cstdio>
#include <cstdlib>

// A property a fuzz target holds to: when it fails, the run stops here, so that
// libFuzzer keeps the input; what names the property for whoever reads the log.
inline void check(bool ok, const char *what = nullptr) {
    if (ok) return;
    if (what) std::fprintf(stderr, "%s\n", what);
    std::abort();
}
