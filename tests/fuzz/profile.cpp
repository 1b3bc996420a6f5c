// Arbitrary bytes as a profile file: every section that the bytes name is opened, its values
// read (plainly and as encrypted values), and the split lines must join to the input again.
#include "core/profile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/des.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static bool ready = [] {
        desInit(0);
        desSetPasswordKey("fuzzing");
        return true;
    }();
    (void)ready;
    const char *text = reinterpret_cast<const char *>(data);

    std::string joined;
    auto lines = splitProfileLines(text, size);
    for (auto line : lines) joined += line;
    if (joined != std::string(text, size)) abort();

    ZynProfile profile;
    std::string name;
    for (auto line : lines) {
        if (!parseSectionHeader(line, name)) continue;
        profile.openFromBytes(name, text, size);
        for (const auto &entry : profile.entries) {
            profile.readInt(entry.first.c_str(), 0);
            std::string plain;
            profile.readEncrypted(entry.first.c_str(), plain);
            if (plain.size() > kMaxEncryptedDecode) abort();
        }
    }
    return 0;
}
