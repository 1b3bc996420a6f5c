/*
 * Reads, writes and compares keys of users across servers, and can fill a key from a host name by
 * a blocking look-up.
 */
#include "core/qid.h"

#include "platform/resolver.h"

namespace {

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

// Unsigned arithmetic wraps: "4294967296" gives 0 with 10 digits, and "123abc" gives 123 with 3.
uint32_t leadingUin(std::string_view text, size_t *digits) {
    uint32_t number = 0;
    size_t i = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        number = number * 10 + static_cast<uint32_t>(text[i] - '0');
    if (digits) *digits = i;
    return number;
}

std::string QID::toString() const {
    std::string text = formatUin();
    if (!domain.empty()) {
        text += '@';
        text += domain;
    }
    return text;
}

bool QID::parse(std::string_view text) {
    size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
    // Read exactly: a number past 32 bits must not wrap around to another user's.
    uint64_t number = 0;
    for (size_t i = 0; i < digits; ++i) {
        number = number * 10 + static_cast<uint64_t>(text[i] - '0');
        // "4294967296" is refused here, before uin is written.
        if (number > UINT32_MAX) return false;
    }
    uin = static_cast<uint32_t>(number);
    if (uin == 0) return false;
    std::string_view rest = text.substr(digits);
    if (rest.empty()) {
        domain.clear();
        return true;
    }
    // "5@" leaves an empty domain, the same key as "5". A domain of 117 bytes is refused, and on
    // this refusal uin has already changed.
    if (rest[0] != '@' || rest.size() - 1 > kMaxDomainLength) return false;
    domain.assign(rest.substr(1));
    return true;
}

bool QID::setHost(uint32_t newUin, const std::string &host) {
    auto address = blockingResolver().resolveIPv4(host);
    if (!address) return false;
    uin = newUin;
    domain = formatIPv4(*address);
    return true;
}

bool QID::setHostText(std::string_view uinText, const std::string &host) {
    return setHost(leadingUin(uinText), host);
}

bool QID::operator==(const QID &other) const {
    if (uin != other.uin || domain.size() != other.domain.size()) return false;
    for (size_t i = 0; i < domain.size(); ++i)
        if (asciiLower(domain[i]) != asciiLower(other.domain[i])) return false;
    return true;
}
