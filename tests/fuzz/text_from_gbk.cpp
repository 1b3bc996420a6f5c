// Arbitrary bytes as code page 936 text on their way to the screen. Every byte is
// taken: plain ASCII stays itself, each other character becomes one character, and what
// comes out goes back to bytes and comes back unchanged. Bytes that were all characters
// go back to exactly themselves.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/gbk_text.h"
#include "platform/gui/text_codec.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const char *bytes = reinterpret_cast<const char *>(data);
    const wxString text = textFromGbk(bytes, size);

    size_t at = 0;
    size_t index = 0;
    bool replaced = false;
    while (at < size) {
        const size_t length = gbkCharLength(bytes + at, size - at);
        check(length >= 1 && length <= size - at && index < text.length());
        const wxUniChar shown = text[index];
        if (data[at] < 0x80) check(shown == wxUniChar(data[at]));
        replaced = replaced || shown == wxUniChar(0xFFFD);
        at += length;
        ++index;
    }
    check(index == text.length());

    const std::string back = textToGbk(text);
    check(textFromGbk(back) == text);
    if (!replaced) check(back == std::string(bytes, size));
    return 0;
}
