/*
 * Checks that authNoteRoom gives the longest note that survives an encode-decode round trip for an
 * empty, a short and a 600-byte nick, and that one byte more does not.
 */
#include "core/auth_request.h"

#include <gtest/gtest.h>

TEST(AuthNoteRoom, ANoteOfThatSizeTravelsWholeAndOneByteMoreDoesNot) {
    for (const std::string &nick : {std::string(), std::string("alice"), std::string(600, 'n')}) {
        size_t room = authNoteRoom(84, nick);
        AuthRequest request{84, nick, std::string(room, 'x')};
        std::string text = encodeAuthRequest(request);
        AuthRequest back = decodeAuthRequest(text.data(), text.size());
        EXPECT_EQ(back.note, request.note) << nick.size();
        request.note += 'x';
        text = encodeAuthRequest(request);
        back = decodeAuthRequest(text.data(), text.size());
        EXPECT_NE(back.note, request.note) << nick.size();
    }
}
