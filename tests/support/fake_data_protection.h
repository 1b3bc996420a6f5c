#pragma once

#include <string>
#include <string_view>

#include "platform/data_protection.h"

// A reversible stand-in that keeps no key: the secret as hexadecimal behind a marker,
// so a test can check that a record holds no readable password. Installs itself while
// it lives.
class FakeDataProtection : public DataProtection {
public:
    static constexpr std::string_view kMarker = "\x01" "fake:";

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
        for (size_t i = 0; i + 1 < stored.size(); i += 2)
            secret += static_cast<char>(std::stoi(std::string(stored.substr(i, 2)), nullptr, 16));
        return secret;
    }
};
