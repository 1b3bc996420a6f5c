#pragma once

#include <cstdint>
#include <string>

class InPacket;
class OutPacket;

// A user's profile in the order the wire carries it (registration, user info).
// The server keeps it as it came and never interprets the texts.
struct InfoBlock {
    uint8_t face = 0;
    std::string nick;
    uint8_t age = 0;
    uint8_t gender = 0;
    std::string country;
    std::string province;
    std::string city;
    std::string email;
    std::string address;
    std::string zipcode;
    std::string tel;
    std::string realName;
    uint8_t blood = 0;
    std::string college;
    std::string occupation;
    std::string homepage;
    std::string description;

    void read(InPacket &in);
    void write(OutPacket &out) const;
};
