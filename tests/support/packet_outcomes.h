#pragma once

#include <cstdint>
#include <map>
#include <string>

// Reads a session's captured diagnostic lines ("packet N is ACKed", "packet N timed out")
// and adds one to outcomes[N] for each; returns how many of them were acknowledgements.
int countPacketOutcomes(const std::string &captured, std::map<uint16_t, int> &outcomes);
