/*
 * Reads and writes a profile field by field in the order the struct declares, so a block that
 * write puts into a packet comes back whole through read.
 */
#include "server/info_block.h"

#include "core/packet.h"

// Any field added, moved or dropped here must change in write as well, or the two sides of the
// wire go out of step from that field on.
void InfoBlock::read(InPacket &in) {
    in.readU8(face).readString(nick).readU8(age).readU8(gender);
    in.readString(country).readString(province).readString(city).readString(email);
    in.readString(address).readString(zipcode).readString(tel).readString(realName);
    in.readU8(blood);
    in.readString(college).readString(occupation).readString(homepage).readString(description);
}

void InfoBlock::write(OutPacket &out) const {
    out.writeU8(face).writeString(nick).writeU8(age).writeU8(gender);
    out.writeString(country).writeString(province).writeString(city).writeString(email);
    out.writeString(address).writeString(zipcode).writeString(tel).writeString(realName);
    out.writeU8(blood);
    out.writeString(college).writeString(occupation).writeString(homepage);
    out.writeString(description);
}
