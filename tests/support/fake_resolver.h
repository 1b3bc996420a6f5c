#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/resolver.h"

// Answers from a table and records what was asked; installs itself while it lives.
class FakeResolver : public Resolver {
public:
    FakeResolver() { setBlockingResolver(this); }
    ~FakeResolver() override { setBlockingResolver(nullptr); }

    std::optional<uint32_t> resolveIPv4(const std::string &host) override {
        asked.push_back(host);
        auto it = addresses.find(host);
        if (it == addresses.end()) return {};
        return it->second;
    }

    std::map<std::string, uint32_t> addresses;
    std::vector<std::string> asked;
};
