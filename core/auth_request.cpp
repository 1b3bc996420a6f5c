/*
 * Converts authorisation requests to and from the compact text form, fields in the order face,
 * nick, note.
 */
#include "core/auth_request.h"

#include "core/db_stream.h"

AuthRequest decodeAuthRequest(const char *text, size_t length) {
    AuthRequest request;
    TextInStream(text, length)
        .readU32(request.face)
        .readString(request.nick)
        .readString(request.note);
    return request;
}

std::string encodeAuthRequest(const AuthRequest &request) {
    TextOutStream out;
    out.writeU32(request.face).writeString(request.nick).writeString(request.note);
    return out.text();
}

// Each earlier field counts with its separator: face 12 and nick "abc" use 2+1+3+1 = 7 bytes,
// leaving 1024-7-1 = 1016 for the note.
size_t authNoteRoom(uint32_t face, const std::string &nick) {
    size_t used = std::to_string(face).size() + 1 + nick.size() + 1;
    // The note's own end takes one more byte.
    return used + 1 >= TextOutStream::kCapacity ? 0 : TextOutStream::kCapacity - used - 1;
}
