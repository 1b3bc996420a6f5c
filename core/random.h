#pragma once

#include <cstdint>

// The program's one pseudo-random generator (values 0 to 32767). Session ids, first
// sequence numbers, check-code positions and keep-alive values all draw from it;
// tests hand in a scripted one.
class Random {
public:
    virtual ~Random() = default;
    virtual int next() = 0;
};

// A linear congruential generator seeded once, the classic 15-bit rand().
class SeededRandom : public Random {
public:
    explicit SeededRandom(uint32_t seed) : state_(seed) {}
    int next() override {
        state_ = state_ * 1103515245u + 12345u;
        return static_cast<int>((state_ >> 16) & 0x7FFF);
    }

private:
    uint32_t state_;
};
