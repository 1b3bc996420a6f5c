#include "server/file_text.h"

#include <iconv.h>

#include <cstring>

namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

// GB18030 from UTF-8, or false when the bytes are not UTF-8.
bool gb18030FromUtf8(const char *bytes, size_t length, std::string &out) {
    iconv_t converter = iconv_open("GB18030", "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) return false;
    // A character takes at most twice its UTF-8 length in GB18030 (U+0080 to U+07FF:
    // two bytes become four).
    out.resize(2 * length);
    char *in = const_cast<char *>(bytes);
    size_t inLeft = length;
    char *at = out.data();
    size_t outLeft = out.size();
    const bool converted =
        iconv(converter, &in, &inLeft, &at, &outLeft) != static_cast<size_t>(-1) && inLeft == 0;
    iconv_close(converter);
    out.resize(converted ? out.size() - outLeft : 0);
    return converted;
}

}  // namespace

std::string gbkFromFileText(const char *bytes, size_t length) {
    const size_t mark = sizeof kByteOrderMark - 1;
    const bool marked = length >= mark && std::memcmp(bytes, kByteOrderMark, mark) == 0;
    std::string converted;
    if (gb18030FromUtf8(bytes + (marked ? mark : 0), length - (marked ? mark : 0), converted))
        return converted;
    return std::string(bytes, length);
}
