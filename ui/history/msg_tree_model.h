#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/qid.h"
#include "ui/app/main_window.h"
#include "ui/widgets/face_pictures.h"

struct ContactInfo;

// Whose stored messages a node of the manager's tree stands for: a party's key exactly
// as msg.db holds it, or the system messages. A party's key is also read as a QID text
// (the leading digits, and the domain after an at sign) to find its contact and name it;
// that reading may give number 0 ("0", the broadcasts' key, or a key without digits),
// which is no reason to take the party for the system.
struct MsgOwner {
    static MsgOwner Party(std::string key);
    static MsgOwner System();

    bool system = false;
    std::string key;
    QID qid;
};

// The key read as a QID text: the leading decimal digits (0 without any) and, when an at
// sign follows them, the rest as the domain.
QID QidOfKey(const std::string &key);

// A selected party's node shows its face in this variant of the 16x16 face list.
constexpr int kSelectedFaceVariant = 2;

// One node of the tree: its text (code page 936), its images and the owner it carries.
struct MsgTreeNode {
    std::string text;
    int image = 0;
    int selectedImage = 0;
    std::optional<MsgOwner> owner;
    std::vector<MsgTreeNode> children;
};

// What the tree is built from.
struct MsgTreeSource {
    const ContactInfo *me = nullptr;
    std::vector<ContactFolder> folders;
    // Every distinct key of msg.db, in the database's order.
    std::vector<std::string> keys;
    // The system node's text (string 178).
    std::string systemText;
};

// The root (the user), one node per folder with its contacts, the stored keys of nobody
// on the list under the web visitors' folder (1) or the strangers' (3), and the system
// node last.
MsgTreeNode BuildMsgTree(const MsgTreeSource &source);

// Depth first, children in order: the first leaf whose owner is a party of qid (numbers
// equal, domains equal ignoring case); nullptr when none.
const MsgTreeNode *FindContactNode(const MsgTreeNode &start, const QID &qid);

// The owners node stands for: its own, or every owner below it, depth first.
std::vector<const MsgOwner *> OwnersOf(const MsgTreeNode &node);
