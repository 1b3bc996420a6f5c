/*
 * Holds the profile's thirteen text fields in one table of control id, ContactInfo member and byte
 * limit, and answers limit lookups, cutting and age reading from it. The table is checked at
 * compile time against the room a stored record gives the texts, so the limits the edit controls
 * enforce and the cut applied before storing agree.
 */
#include "ui/widgets/profile_fields_model.h"

#include <array>

#include "core/gbk_text.h"
#include "ui/widgets/int_field_model.h"

namespace {

constexpr std::array<ProfileTextField, 13> kFields{{
    {IDC_PROFILE_NICK, &ContactInfo::nick, 24},
    {IDC_PROFILE_COUNTRY, &ContactInfo::country, 32},
    {IDC_PROFILE_PROVINCE, &ContactInfo::province, 32},
    {IDC_PROFILE_CITY, &ContactInfo::city, 32},
    {IDC_PROFILE_EMAIL, &ContactInfo::email, 64},
    {IDC_PROFILE_ADDRESS, &ContactInfo::address, 128},
    {IDC_PROFILE_ZIPCODE, &ContactInfo::zipcode, 16},
    {IDC_PROFILE_TEL, &ContactInfo::tel, 32},
    {IDC_PROFILE_REAL_NAME, &ContactInfo::realName, 32},
    {IDC_PROFILE_COLLEGE, &ContactInfo::college, 64},
    {IDC_PROFILE_OCCUPATION, &ContactInfo::occupation, 32},
    {IDC_PROFILE_HOMEPAGE, &ContactInfo::homepage, 128},
    {IDC_PROFILE_DESCRIPTION, &ContactInfo::description, 2048},
}};

// Summed at compile time: the limits below add up to 2,664 bytes, which the assertion holds
// against kProfileTextBytes.
constexpr size_t sumOfLimits() {
    size_t sum = 0;
    for (const ProfileTextField &field : kFields) sum += field.maxBytes;
    return sum;
}
static_assert(sumOfLimits() <= kProfileTextBytes,
              "the profile's texts must fit the room a stored record gives them");
static_assert(2 * kSoundFileBytes + kGreetingBytes + 4 + 3 * 3 <= kRoomBehindProfile,
              "a contact's greeting and sounds must fit behind its profile");

}  // namespace

std::span<const ProfileTextField> profileTextFields() {
    return kFields;
}

// A linear search of the table; ids with no text row, such as IDC_PROFILE_AGE or IDC_PROFILE_FACE,
// give 0.
size_t profileTextLimit(int id) {
    for (const ProfileTextField &field : kFields)
        if (field.id == id) return field.maxBytes;
    return 0;
}

void limitProfileTexts(ContactInfo &info) {
    for (const ProfileTextField &field : kFields) {
        std::string &text = info.*field.member;
        // Only an over-long text is rewritten; one within its limit keeps its bytes as they are.
        if (text.size() > field.maxBytes) text = cutGbk(text, field.maxBytes);
    }
}

AgeRead readAge(const std::string &text, uint8_t &age) {
    std::optional<long> value = readIntField(text);
    if (!value) return AgeRead::NotANumber;
    // Both ends are allowed: "255" reads, "256" and "-1" are refused, and age is left untouched on
    // any refusal.
    if (*value < 0 || *value > 255) return AgeRead::OutOfRange;
    age = static_cast<uint8_t>(*value);
    return AgeRead::Ok;
}
