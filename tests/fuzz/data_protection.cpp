// Arbitrary bytes as a stored secret: opening them never crashes, and the same bytes taken as
// a secret come back unchanged once protected and opened again. The key is made in a folder
// of the target's own, with HOME pointed there so nothing reaches the user's real key.
#include "platform/data_protection.h"

#include <sodium.h>
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tests/support/temp_folder.h"

namespace {

SodiumDataProtection &protection() {
    static TempFolder home;
    static SodiumDataProtection instance = [] {
        if (home.path().empty() || sodium_init() < 0) abort();
        setenv("HOME", home.path().c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        return SodiumDataProtection(SodiumDataProtection::defaultKeyFolder());
    }();
    return instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    SodiumDataProtection &box = protection();
    std::string_view bytes(reinterpret_cast<const char *>(data), size);

    std::string opened = box.unprotect(bytes);
    if (!bytes.starts_with(SodiumDataProtection::kMarker) && opened != bytes) abort();

    std::string stored = box.protect(bytes);
    if (bytes.empty() != stored.empty()) abort();
    if (!bytes.empty() && !std::string_view(stored).starts_with(SodiumDataProtection::kMarker))
        abort();
    if (box.unprotect(stored) != bytes) abort();
    return 0;
}
