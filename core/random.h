#pragma once

#include <cstdint>

// A source of values from 0 to 32767. The program's pseudo-random generator gives
// first sequence numbers, check-code positions and keep-alive values; session ids,
// which are all that keeps others out of a session with the server, come from the
// system's secure generator. Tests hand in scripted ones.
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

// The system's secure generator (getrandom, else /dev/urandom). Without either there
// is nothing safe to fall back on: the program stops.
class SystemRandom : public Random {
public:
    int next() override;
};

// The program's one secure source.
Random &systemRandom();
