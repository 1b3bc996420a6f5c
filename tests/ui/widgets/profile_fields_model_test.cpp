#include "ui/widgets/profile_fields_model.h"

#include <gtest/gtest.h>

#include "core/db_stream.h"

TEST(ReadAge, RefusesWhatOneByteCannotHoldInsteadOfCuttingIt) {
    struct Case {
        const char *text;
        AgeRead read;
        int age;
    } cases[] = {
        {"0", AgeRead::Ok, 0},
        {"23", AgeRead::Ok, 23},
        {" 255 ", AgeRead::Ok, 255},
        {"256", AgeRead::OutOfRange, 0},
        {"300", AgeRead::OutOfRange, 0},  // once sent as 44
        {"-1", AgeRead::OutOfRange, 0},   // once sent as 255
        {"", AgeRead::NotANumber, 0},
        {"2x", AgeRead::NotANumber, 0},
        {"99999999999999999999", AgeRead::NotANumber, 0},
    };
    for (const Case &c : cases) {
        uint8_t age = 7;
        EXPECT_EQ(readAge(c.text, age), c.read) << c.text;
        EXPECT_EQ(age, c.read == AgeRead::Ok ? c.age : 7) << c.text;
    }
}

// The longest profile the fields let through is stored whole, and the own record's
// password behind it survives.
TEST(ProfileTextFields, LongestProfileStillLeavesThePasswordInTheRecord) {
    ZynUser user;
    for (const ProfileTextField &field : profileTextFields())
        user.*field.member = std::string(field.maxBytes + 500, 'x');
    limitProfileTexts(user);
    for (const ProfileTextField &field : profileTextFields())
        EXPECT_EQ((user.*field.member).size(), field.maxBytes) << field.id;
    user.passwd = "secret";
    DBOutStream out;
    user.ZynInfo::save(out);
    size_t profileEnd = out.size();
    // The protected password, larger than in clear; it is written, not left out.
    out.writeString(std::string(64, 'p'));
    EXPECT_EQ(out.size(), profileEnd + 64 + 3);
    EXPECT_LE(profileEnd + kRoomBehindProfile, DBOutStream::kCapacity);
    EXPECT_EQ(profileTextLimit(IDC_PROFILE_DESCRIPTION), 2048u);
    EXPECT_EQ(profileTextLimit(IDC_PROFILE_AGE), 0u);
}

TEST(ProfileTextFields, CutsOnCharacterBoundaries) {
    ContactInfo info;
    for (int i = 0; i < 13; ++i) info.nick += "\xD6\xD0";  // 26 bytes of two-byte characters
    limitProfileTexts(info);
    EXPECT_EQ(info.nick.size(), 24u);
    info.nick = "a";
    for (int i = 0; i < 12; ++i) info.nick += "\xD6\xD0";  // 25 bytes: the last would be cut
    limitProfileTexts(info);
    EXPECT_EQ(info.nick.size(), 23u);
}
