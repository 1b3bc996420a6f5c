#pragma once

#include <cstdint>
#include <random>

// Drops or doubles datagrams at random, for tests that show nothing is lost or
// handled twice. The same seed gives the same faults.
class FaultInjector {
public:
    FaultInjector(double loss, double dup, uint32_t seed);

    // How many copies of one datagram go through: 0 (lost), 1 or 2 (duplicated).
    int copies();

private:
    double loss_;
    double dup_;
    std::mt19937 engine_;
    std::uniform_real_distribution<double> chance_{0.0, 1.0};
};
