#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The text of an authorisation request message (MSG_AUTH_REQUEST): the asker's face
// number, nick and note, in the compact text form, all texts code page 936 bytes.
struct AuthRequest {
    uint32_t face = 0;
    std::string nick;
    std::string note;
};

// Fields a text does not hold read as 0 and empty; never fails.
AuthRequest decodeAuthRequest(const char *text, size_t length);
std::string encodeAuthRequest(const AuthRequest &request);
// The most bytes of a note that a request from this face and nick carries whole: the
// text form holds 1,024 bytes with every field's end.
size_t authNoteRoom(uint32_t face, const std::string &nick);
