/*
 * Checks two pieces of the contact code against a link built on a fake UI. An online notice
 * updates status, address and port only on a contact that is a friend and returns that contact. It
 * returns null, changing nothing, for an invisible status, a stranger or an unknown number. An
 * auth request survives the trip through its text form, and a short text still decodes.
 */
#include "core/presence.h"

#include <gtest/gtest.h>

#include "core/auth_request.h"
#include "core/link.h"
#include "core/records.h"
#include "tests/support/fake_link_ui.h"

namespace {

// Each contact is its own heap object owned by a unique_ptr, so the returned reference stays valid
// after later pushes grow the vector, as buddy's does once stranger is added.
ZynContact &addContact(ZynLink &link, uint32_t uin, uint32_t kind) {
    link.contacts.push_back(std::make_unique<ZynContact>());
    ZynContact &contact = *link.contacts.back();
    contact.qid = QID(uin);
    contact.type = kind;
    return contact;
}

}  // namespace

TEST(Presence, AFriendsStatusAndAddressesFollowItsOnlineNotice) {
    FakeLinkUi ui;
    ZynLink link{ui};
    ZynContact &buddy = addContact(link, 10002, CONTACT_FRIEND);
    ZynContact &stranger = addContact(link, 10003, CONTACT_STRANGER);

    EXPECT_EQ(applyOnlineNotice(link, QID(10002), STATUS_AWAY, 0x7F000001, 4000, 0x0A000001),
              &buddy);
    EXPECT_EQ(buddy.status, STATUS_AWAY);
    EXPECT_EQ(buddy.ip, 0x7F000001u);
    EXPECT_EQ(buddy.port, 4000);
    EXPECT_EQ(buddy.realIp, 0x0A000001u);

    // Invisible is no status a notice shows: nothing changes.
    EXPECT_EQ(applyOnlineNotice(link, QID(10002), STATUS_INVISIBLE, 1, 2, 3), nullptr);
    EXPECT_EQ(buddy.status, STATUS_AWAY);
    EXPECT_EQ(buddy.port, 4000);
    // Only friends follow notices; the caller decides whether to make one.
    EXPECT_EQ(applyOnlineNotice(link, QID(10003), STATUS_ONLINE, 1, 2, 3), nullptr);
    EXPECT_EQ(stranger.status, STATUS_OFFLINE);
    EXPECT_EQ(applyOnlineNotice(link, QID(10009), STATUS_ONLINE, 1, 2, 3), nullptr);
}

TEST(AuthRequestText, CarriesFaceNickAndNoteAndToleratesMissingFields) {
    AuthRequest sent{12, "nick", "please \xC7\xEB add"};
    std::string text = encodeAuthRequest(sent);
    // Face, nick and note are joined by single 0xFF bytes, and the note's bytes pass through
    // unchanged.
    EXPECT_EQ(text, "12\xFFnick\xFFplease \xC7\xEB add");
    AuthRequest read = decodeAuthRequest(text.data(), text.size());
    EXPECT_EQ(read.face, 12u);
    EXPECT_EQ(read.nick, "nick");
    EXPECT_EQ(read.note, sent.note);

    // Text with no separator fills only the face and leaves nick and note empty.
    AuthRequest partial = decodeAuthRequest("7", 1);
    EXPECT_EQ(partial.face, 7u);
    EXPECT_TRUE(partial.nick.empty() && partial.note.empty());
}
