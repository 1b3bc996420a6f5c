#pragma once

#include <string>
#include <string_view>

#include "platform/data_protection.h"

// A reversible stand-in that keeps no key: the secret as hexadecimal behind a marker,
// so a test can check that a record holds no readable password. Installs itself while
// it lives.
class FakeDataProtection : public DataProtection {
public:
    static constexpr std::string_view kMarker =
        "\x01"
        "fake:";

    FakeDataProtection() { setDataProtection(this); }
    ~FakeDataProtection() override { setDataProtection(nullptr); }

    std::string protect(std::string_view secret) override {
        if (secret.empty()) return {};
        static const char digits[] = "0123456789abcdef";
        std::string text(kMarker);
        for (unsigned char c : secret) {
            text += digits[c >> 4];
            text += digits[c & 15];
        }
        return text;
    }

    std::string unprotect(std::string_view stored) override {
        if (!stored.starts_with(kMarker)) return std::string(stored);
        stored.remove_prefix(kMarker.size());
        std::string secret;
        for (size_t i = 0; i + 1 < stored.size(); i += 2) {
            int high = digit(stored[i]), low = digit(stored[i + 1]);
            if (high < 0 || low < 0) return {};
            secret += static_cast<char>(high << 4 | low);
        }
        return secret;
    }

private:
    static int digit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    }
};
