/*
 * Counts the final outcome of each packet in captured log text: lines reading "packet N is ACKed"
 * and "packet N timed …" both add to outcomes[N], and only ACKed lines count toward the result.
 */
#include "tests/support/packet_outcomes.h"

#include <cstdio>
#include <sstream>

int countPacketOutcomes(const std::string &captured, std::map<uint16_t, int> &outcomes) {
    std::istringstream lines(captured);
    int acked = 0;
    for (std::string line; std::getline(lines, line);) {
        unsigned seq = 0;
        char tail[16] = {};
        if (std::sscanf(line.c_str(), "packet %u is %15s", &seq, tail) == 2 &&
            std::string(tail) == "ACKed") {
            // The sequence number is truncated to 16 bits, so 65537 counts as 1.
            ++outcomes[static_cast<uint16_t>(seq)];
            ++acked;
        } else if (std::sscanf(line.c_str(), "packet %u timed %15s", &seq, tail) == 2) {
            ++outcomes[static_cast<uint16_t>(seq)];
        }
    }
    return acked;
}
