#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A user's key across servers: the number, and the domain of the server that holds it
// (empty for the own server). Text form: the number in decimal, then "@" and the
// domain when there is one.
struct QID {
    // The longest domain whose text form fits 128 bytes with the longest number and the
    // terminating zero. Keys with longer domains are refused where they are parsed.
    static constexpr size_t kMaxDomainLength = 116;

    QID() = default;
    explicit QID(uint32_t uin, std::string domain = {}) : uin(uin), domain(std::move(domain)) {}

    bool isEmpty() const { return uin == 0; }

    std::string toString() const;
    std::string formatUin() const { return std::to_string(uin); }

    // Digits, optionally followed by "@" and a domain (kept as written). False for a
    // number of 0 or above 4294967295, any other character after the digits, or a
    // domain too long for the text form; after false the key is not to be used.
    bool parse(std::string_view text);

    // Blocking look-up of host; on success the domain becomes the dotted form of its
    // first IPv4 address and the number uin. On failure nothing changes.
    bool setHost(uint32_t uin, const std::string &host);
    // setHost with the decimal number that uinText begins with.
    bool setHostText(std::string_view uinText, const std::string &host);

    // Numbers equal and domains equal ignoring ASCII case.
    bool operator==(const QID &other) const;

    uint32_t uin = 0;
    std::string domain;
};

// The leading decimal digits of text as a number, modulo 2^32 (0 when there are none).
uint32_t leadingUin(std::string_view text, size_t *digits = nullptr);
