// Arbitrary bytes as an external program's command template from the .ini file: the first
// four bytes are the contact's address, the rest the template. The expansion never grows
// past the limit, a refused one comes back empty, the program's name is kept as written, and
// the line splits into non-empty words without white space.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "core/plugin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 4) return 0;
    uint32_t ip = 0;
    std::memcpy(&ip, data, 4);
    std::string_view tmpl(reinterpret_cast<const char *>(data) + 4, size - 4);

    std::string out = "stale";
    bool built = ExePlugin::buildCommand(out, tmpl, ip);
    if (!built) {
        if (!out.empty()) abort();
        return 0;
    }
    if (out.size() > ExePlugin::kMaxCommandLine) abort();
    size_t firstWord = tmpl.find_first_of(std::string_view(" \t\n\v\f\r", 6));
    if (firstWord == std::string_view::npos) firstWord = tmpl.size();
    if (std::string_view(out).substr(0, firstWord) != tmpl.substr(0, firstWord)) abort();
    if (tmpl.find('%') == std::string_view::npos && out != tmpl) abort();

    // The words handed to the program are the line's bytes without its white space.
    std::string_view blanks(" \t\n\v\f\r", 6);
    std::string joined;
    for (const std::string &word : splitWords(out)) {
        if (word.empty() || word.find_first_of(blanks) != std::string::npos) abort();
        joined += word;
    }
    std::string stripped;
    for (char c : out)
        if (blanks.find(c) == std::string_view::npos) stripped += c;
    if (joined != stripped) abort();
    return 0;
}
