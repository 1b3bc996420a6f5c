#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/records.h"

// The profile fields that the registration's pages and the details pages share: their
// control ids, their byte limits and the reading of the age.
enum : int {
    IDC_PROFILE_FACE = 1105,
    IDC_PROFILE_UIN = 1000,
    IDC_PROFILE_NICK = 1007,
    IDC_PROFILE_AGE = 1008,
    IDC_PROFILE_GENDER = 1009,
    IDC_PROFILE_COUNTRY = 1024,
    IDC_PROFILE_PROVINCE = 1025,
    IDC_PROFILE_CITY = 1056,
    IDC_PROFILE_EMAIL = 1028,
    IDC_PROFILE_ADDRESS = 1023,
    IDC_PROFILE_ZIPCODE = 1019,
    IDC_PROFILE_TEL = 1017,
    IDC_PROFILE_REAL_NAME = 1059,
    IDC_PROFILE_BLOOD = 1058,
    IDC_PROFILE_COLLEGE = 1022,
    IDC_PROFILE_OCCUPATION = 1026,
    IDC_PROFILE_HOMEPAGE = 1020,
    IDC_PROFILE_DESCRIPTION = 1035,
};

// One text of the profile: its control, its member and the most code page 936 bytes it
// may hold. The limits together stay within what a stored record keeps of the texts
// (kProfileTextBytes), so a typed profile is never cut when stored or sent.
struct ProfileTextField {
    int id;
    std::string ContactInfo::*member;
    size_t maxBytes;
};
std::span<const ProfileTextField> profileTextFields();
// The byte limit of a text field's control id; 0 for an id that is no profile text.
size_t profileTextLimit(int id);
// Every text of info cut (on character boundaries) to its field's limit.
void limitProfileTexts(ContactInfo &info);

// A contact's greeting and its two sound files share the 1,024 bytes a stored contact
// keeps behind its profile.
constexpr size_t kGreetingBytes = 256;
constexpr size_t kSoundFileBytes = 370;
// A sound file field (a contact's, the options') keeps code page 936 bytes few enough
// that the file name, as the file system writes it (UTF-8: three bytes where that code
// page takes two), still fits its kSoundFileBytes.
constexpr size_t soundFileFieldBytes() {
    return kSoundFileBytes * 2 / 3;
}
// Passwords are typed as at most 16 characters.
constexpr size_t kPasswordChars = 16;

// The age goes out as one byte: a value it cannot hold is refused, never cut.
enum class AgeRead { Ok, NotANumber, OutOfRange };
AgeRead readAge(const std::string &text, uint8_t &age);
