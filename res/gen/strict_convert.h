#pragma once

#include <iconv.h>

#include <cerrno>
#include <cstddef>
#include <string>
#include <utility>

// Outcome of converting a whole text from one encoding to another with nothing
// dropped or replaced: a byte sequence the target cannot hold stops the conversion.
struct StrictConversion {
    enum class Outcome { Converted, NoConverter, Refused };

    Outcome outcome = Outcome::NoConverter;
    std::string text;                // the converted text, when Converted
    std::size_t convertedBytes = 0;  // input bytes converted before the first refused one

    bool ok() const { return outcome == Outcome::Converted; }
};

inline StrictConversion convertStrictly(const std::string &text, const char *fromEncoding,
                                        const char *toEncoding) {
    StrictConversion result;
    iconv_t cd = iconv_open(toEncoding, fromEncoding);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return result;
    }
    std::string in = text;  // iconv takes a non-const input pointer
    std::string out(in.size() + 16, '\0');
    char *inPtr = in.data();
    std::size_t inLeft = in.size();
    char *outPtr = out.data();
    std::size_t outLeft = out.size();
    bool ok = false;
    for (;;) {
        ok = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
        if (ok || errno != E2BIG) {
            break;
        }
        // The output may be several times the input (two GBK bytes become three in
        // UTF-8), so grow the buffer rather than guess a bound for every pair.
        std::size_t used = out.size() - outLeft;
        out.resize(out.size() * 2);
        outPtr = out.data() + used;
        outLeft = out.size() - used;
    }
    iconv_close(cd);
    result.convertedBytes = in.size() - inLeft;
    if (!ok || inLeft != 0) {
        result.outcome = StrictConversion::Outcome::Refused;
        return result;
    }
    out.resize(out.size() - outLeft);
    result.outcome = StrictConversion::Outcome::Converted;
    result.text = std::move(out);
    return result;
}
