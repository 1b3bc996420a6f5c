/*
 * Checks the pure model behind the manager's tree pane, with no windows involved. BuildMsgTree
 * turns a source of the own user, the contact folders and the stored keys into nested nodes, and
 * QidOfKey, FindContactNode and OwnersOf then read keys and trees. The fixture owns the user and
 * contacts, and Source wraps them with raw pointers and a key list. Results are compared as an
 * indented outline or by node fields.
 */
#include "ui/history/msg_tree_model.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/records.h"
#include "core/user_files.h"

namespace {

// The domain defaults to empty, which gives a bare-number key such as "10002".
std::unique_ptr<ZynContact> Contact(uint32_t uin, const std::string &nick, int face,
                                    const std::string &domain = {}) {
    auto contact = std::make_unique<ZynContact>();
    contact->qid = QID(uin, domain);
    contact->nick = nick;
    contact->face = static_cast<uint8_t>(face);
    return contact;
}

// Node texts of a subtree, one per line, indented by depth.
void Outline(const MsgTreeNode &node, int depth, std::string &out) {
    // Two spaces per level, with the owner's key in brackets or [system] for the system owner, so
    // one string shows the shape, the texts and the ownership.
    out += std::string(static_cast<size_t>(depth) * 2, ' ') + node.text;
    if (node.owner) out += node.owner->system ? " [system]" : " [" + node.owner->key + "]";
    out += "\n";
    for (const MsgTreeNode &child : node.children) Outline(child, depth + 1, out);
}

class MsgTreeModelTest : public ::testing::Test {
protected:
    MsgTreeModelTest() {
        me.qid = QID(10001);
        me.nick = "me";
        me.face = 7;
        friends.push_back(Contact(10002, "alice", 3));
        friends.push_back(Contact(10003, "bob", 4, "other.net"));
        visitors.push_back(Contact(555, "guest", 0, kWebVisitorDomain));
    }

    // Folders hold raw pointers into the fixture's vectors, so a source and any tree built from it
    // are used only while the fixture lives. `none` is empty, so nothing points into it after
    // return.
    MsgTreeSource Source(std::vector<std::string> keys) {
        MsgTreeSource source;
        source.me = &me;
        source.systemText = "system";
        source.keys = std::move(keys);
        auto folder = [](const std::string &name, const auto &contacts) {
            ContactFolder shown{name, {}};
            for (const auto &contact : contacts) shown.contacts.push_back(contact.get());
            return shown;
        };
        std::vector<std::unique_ptr<ZynContact>> none;
        source.folders = {folder("friends", friends), folder("visitors", visitors),
                          folder("groups", none), folder("strangers", none),
                          folder("blacklist", none)};
        return source;
    }

    ZynUser me;
    std::vector<std::unique_ptr<ZynContact>> friends;
    std::vector<std::unique_ptr<ZynContact>> visitors;
};

TEST_F(MsgTreeModelTest, StoredKeysOfNobodyOnTheListGoUnderVisitorsOrStrangersAndSystemComesLast) {
    // Keys as msg.db may hold them: contacts', a visitor gone from the list, another
    // server's user, the broadcasts' "0", a key an old backup brought, the system's.
    MsgTreeNode root = BuildMsgTree(Source(
        {"10002", "777@" + std::string(kWebVisitorDomain), "12345", "0", kSysMsgKey,
         "888@Other.Net", "abc", "555@" + std::string(kWebVisitorDomain), "999@WEBCHAT.TALVO"}));
    std::string outline;
    Outline(root, 0, outline);
    EXPECT_EQ(outline,
              "10001(me)\n"
              "  friends\n"
              "    10002 (alice) [10002]\n"
              "    10003 (bob) [10003@other.net]\n"
              "  visitors\n"
              "    555 (guest) [555@webchat.talvo]\n"
              "    777 (777) [777@webchat.talvo]\n"
              "  groups\n"
              "  strangers\n"
              "    12345 [12345]\n"
              "    0 [0]\n"
              "    888@Other.Net [888@Other.Net]\n"
              "    abc [abc]\n"
              // The web visitors' domain compares with its letter case.
              "    999@WEBCHAT.TALVO [999@WEBCHAT.TALVO]\n"
              "  blacklist\n"
              "  system [system]\n");
    // The root shows the own face 7, plain and selected. Folders show the folder picture,
    // strangers image 0, and the system node comes last with its own picture.
    EXPECT_EQ(root.image, FacePicture(7, 0));
    EXPECT_EQ(root.selectedImage, FacePicture(7, kSelectedFaceVariant));
    EXPECT_EQ(root.children[0].image, kFolderImage);
    EXPECT_EQ(root.children[0].children[0].selectedImage, FacePicture(3, kSelectedFaceVariant));
    EXPECT_EQ(root.children[3].children[0].image, 0);
    EXPECT_EQ(root.children.back().image, kSysMsgImage);
}

// A face byte beyond the faces drawn (stored records and the network bring any byte)
// shows face 0, plain and selected, on the root and on a contact alike: never a picture
// of the next variant, the system or folder picture, or none at all.
TEST_F(MsgTreeModelTest, FacesBeyondThoseDrawnShowFaceZero) {
    // Both 200 and 85 lie beyond the drawn faces, so all three nodes must show face 0, plain and
    // selected.
    me.face = 200;
    friends[0]->face = 200;
    friends[1]->face = 85;
    MsgTreeNode root = BuildMsgTree(Source({}));
    for (const MsgTreeNode *node :
         {&root, &root.children[0].children[0], &root.children[0].children[1]}) {
        SCOPED_TRACE(node->text);
        EXPECT_EQ(node->image, FacePicture(0, 0));
        EXPECT_EQ(node->selectedImage, FacePicture(0, kSelectedFaceVariant));
    }
}

TEST_F(MsgTreeModelTest, KeysReadAsQidTexts) {
    struct Case {
        std::string key;
        uint32_t uin;
        std::string domain;
    } cases[] = {{"12345", 12345, ""}, {"12345@host.net", 12345, "host.net"},
                 {"0", 0, ""},         {"abc", 0, ""},
                 {"12x@y", 12, ""},    {"@d", 0, "d"}};
    // Digits are read from the start until a non-digit. A domain is taken only when '@' follows
    // them directly, so "12x@y" stops at x and gives 12 with no domain, and "abc" gives 0.
    for (const Case &c : cases) {
        QID qid = QidOfKey(c.key);
        EXPECT_EQ(qid.uin, c.uin) << c.key;
        EXPECT_EQ(qid.domain, c.domain) << c.key;
    }
}

TEST_F(MsgTreeModelTest, FindsAContactPastEmptyFoldersAndNeverTakesNumberZeroForTheSystem) {
    MsgTreeNode root = BuildMsgTree(Source({"0", "12345"}));
    // The lookup matches bob's domain regardless of letter case, while the node keeps the
    // lowercase key.
    const MsgTreeNode *bob = FindContactNode(root, QID(10003, "OTHER.NET"));
    ASSERT_NE(bob, nullptr);
    EXPECT_EQ(bob->owner->key, "10003@other.net");
    // A number neither listed nor stored has no node, and the lookup returns null.
    EXPECT_EQ(FindContactNode(root, QID(4242)), nullptr);
    // QID 0 finds the broadcasts' key, not the system node.
    const MsgTreeNode *zero = FindContactNode(root, QID(0));
    ASSERT_NE(zero, nullptr);
    EXPECT_FALSE(zero->owner->system);
    EXPECT_EQ(zero->owner->key, "0");
}

TEST_F(MsgTreeModelTest, ANodeStandsForItsOwnerOrEveryOwnerBelowIt) {
    MsgTreeNode root = BuildMsgTree(Source({"12345"}));
    std::vector<std::string> keys;
    // Owners come in tree order: the friends, the visitor, the stranger, and the system owner
    // last.
    for (const MsgOwner *owner : OwnersOf(root)) keys.push_back(owner->key);
    EXPECT_EQ(keys, (std::vector<std::string>{"10002", "10003@other.net", "555@webchat.talvo",
                                              "12345", kSysMsgKey}));
    // An empty folder stands for no owner, and a contact node for exactly its own.
    EXPECT_EQ(OwnersOf(root.children[2]).size(), 0u);  // the groups folder
    EXPECT_EQ(OwnersOf(root.children[0].children[0]).size(), 1u);
}

}  // namespace
