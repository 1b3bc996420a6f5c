/*
 * Converts between code page 936 bytes and wx strings one character at a time with iconv through
 * GB18030, using one converter per thread and direction. Decoding splits the bytes with
 * gbkCharLength, copies bytes below 0x80 as they are and converts each longer character alone, so
 * one bad character becomes U+FFFD without stopping the rest. Encoding copies characters below
 * 0x80 and converts the others singly, writing '?' for any that iconv refuses.
 */
#include "platform/gui/text_codec.h"

#include <errno.h>
#include <iconv.h>

#include <cstring>
#include <vector>

namespace {

constexpr wchar_t kReplacement = 0xFFFD;

// One converter per direction and thread, reset before every use.
class Converter {
public:
    // iconv_open returns (iconv_t)-1 on failure; ok() is then false and every non-ASCII character
    // takes its fallback.
    Converter(const char *to, const char *from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts one whole unit (a character); false when iconv refuses it.
    bool convert(const char *in, size_t inLength, char *out, size_t outCapacity,
                 size_t *outLength) {
        // Resets the converter's state so a failure on one character does not carry into the next.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char *inPtr = const_cast<char *>(in);
        char *outPtr = out;
        size_t inLeft = inLength;
        size_t outLeft = outCapacity;
        // Input left over means only part of the unit was converted, which counts as a failure.
        if (iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) ||
            inLeft != 0) {
            return false;
        }
        *outLength = outCapacity - outLeft;
        return true;
    }

private:
    iconv_t cd_;
};

Converter &decoder() {
    // thread_local because an iconv descriptor keeps state between calls.
    thread_local Converter converter("WCHAR_T", "GB18030");
    return converter;
}

Converter &encoder() {
    thread_local Converter converter("GB18030", "WCHAR_T");
    return converter;
}

}  // namespace

wxString textFromGbk(const char *bytes, size_t length) {
    std::wstring out;
    out.reserve(length);
    Converter &conv = decoder();
    size_t i = 0;
    while (i < length) {
        size_t n = gbkCharLength(bytes + i, length - i);
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            out.push_back(static_cast<wchar_t>(bytes[i]));
        } else {
            wchar_t wide[2] = {};
            size_t produced = 0;
            // A single high byte (n of 1) is no character and gets U+FFFD. The output must be
            // exactly one wide character.
            bool good = n > 1 && conv.ok() &&
                        conv.convert(bytes + i, n, reinterpret_cast<char *>(wide), sizeof wide,
                                     &produced) &&
                        produced == sizeof(wchar_t);
            out.push_back(good ? wide[0] : kReplacement);
        }
        i += n;
    }
    return wxString(out.data(), out.size());
}

wxString textFromGbk(const std::string &bytes) {
    return textFromGbk(bytes.data(), bytes.size());
}

wxString textFromGbk(const char *text) {
    return text ? textFromGbk(text, std::strlen(text)) : wxString();
}

std::string textToGbk(const wxString &text) {
    std::string out;
    // Reserved at two bytes per character.
    out.reserve(text.length() * 2);
    Converter &conv = encoder();
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it) {
        wchar_t c = static_cast<wchar_t>((*it).GetValue());
        // The c >= 0 check is there because wchar_t may be signed.
        if (c >= 0 && c < 0x80) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        // A GB18030 character takes at most four bytes, so eight bytes are enough.
        char bytes[8];
        size_t produced = 0;
        if (conv.ok() && conv.convert(reinterpret_cast<const char *>(&c), sizeof c, bytes,
                                      sizeof bytes, &produced)) {
            out.append(bytes, produced);
        } else {
            out.push_back('?');
        }
    }
    return out;
}
