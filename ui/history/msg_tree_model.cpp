/*
 * Turns the user's contact folders and the distinct keys of msg.db into a tree of MsgTreeNode
 * values and answers lookups on it. BuildMsgTree gives each folder a node holding its contacts,
 * sorts the keys left over by position into the web visitors' or strangers' folder, and appends
 * the system node last. FindContactNode and OwnersOf walk the finished tree depth first, and
 * QidOfKey reads an owner's key back into a QID.
 */
#include "ui/history/msg_tree_model.h"

#include <algorithm>

#include "core/records.h"
#include "core/user_files.h"

namespace {

// Positions in source.folders; when there are fewer folders, folderNode gives nullptr and keys
// meant for that folder are left out.
constexpr size_t kWebVisitorsFolder = 1;
constexpr size_t kStrangersFolder = 3;

// The normal image uses variant 0 of the face and the selected image kSelectedFaceVariant; the
// root is made with no owner.
MsgTreeNode FaceNode(std::string text, int face, std::optional<MsgOwner> owner) {
    MsgTreeNode node;
    node.text = std::move(text);
    node.image = FacePicture(face, 0);
    node.selectedImage = FacePicture(face, kSelectedFaceVariant);
    node.owner = std::move(owner);
    return node;
}

// For example 10001 and "Bob" give "10001 (Bob)"; the root's text has no space before the bracket.
std::string NumberAndName(uint32_t uin, const std::string &name) {
    return std::to_string(uin) + " (" + name + ")";
}

// True only when the key has an at sign and all text after the first one equals kWebVisitorDomain
// exactly, letter case included.
bool IsWebVisitorKey(const std::string &key) {
    size_t at = key.find('@');
    return at != std::string::npos &&
           key.compare(at + 1, std::string::npos, kWebVisitorDomain) == 0;
}

}  // namespace

MsgOwner MsgOwner::Party(std::string key) {
    MsgOwner owner;
    owner.qid = QidOfKey(key);
    // The QID is read before the key is moved into the owner.
    owner.key = std::move(key);
    return owner;
}

MsgOwner MsgOwner::System() {
    MsgOwner owner;
    owner.system = true;
    owner.key = kSysMsgKey;
    return owner;
}

QID QidOfKey(const std::string &key) {
    size_t digits = 0;
    QID qid(leadingUin(key, &digits));
    // digits is the length of the leading number: "123@web" gives number 123 with domain "web",
    // "123" gives no domain, and "@x" gives number 0 with domain "x".
    if (digits < key.size() && key[digits] == '@') qid.domain = key.substr(digits + 1);
    return qid;
}

// With no me the root keeps an empty text and image 0, but still gets its folder and system
// children.
MsgTreeNode BuildMsgTree(const MsgTreeSource &source) {
    MsgTreeNode root;
    if (source.me != nullptr) {
        root = FaceNode(std::to_string(source.me->qid.uin) + "(" + source.me->nick + ")",
                        source.me->face, std::nullopt);
    }
    // A copy, so contacts' keys can be removed without touching the source.
    std::vector<std::string> keys = source.keys;
    for (const ContactFolder &folder : source.folders) {
        MsgTreeNode &folderNode = root.children.emplace_back();
        folderNode.text = folder.name;
        folderNode.image = folderNode.selectedImage = kFolderImage;
        for (const ZynContact *contact : folder.contacts) {
            std::string key = contact->qid.toString();
            folderNode.children.push_back(FaceNode(NumberAndName(contact->qid.uin, contact->nick),
                                                   contact->face, MsgOwner::Party(key)));
            // The contact's own node is the key's only node.
            keys.erase(std::remove(keys.begin(), keys.end(), key), keys.end());
        }
    }
    // Looked up afresh for each key; no nodes are added to root.children during this loop, so the
    // pointers stay valid through it.
    auto folderNode = [&root](size_t index) {
        return index < root.children.size() ? &root.children[index] : nullptr;
    };
    for (const std::string &key : keys) {
        MsgTreeNode *visitors = folderNode(kWebVisitorsFolder);
        MsgTreeNode *strangers = folderNode(kStrangersFolder);
        if (key == kSysMsgKey) continue;
        // A visitor is named by its leading number twice, such as "5 (5)"; any other key is shown
        // as it is, and with neither folder present the key gets no node.
        if (IsWebVisitorKey(key) && visitors != nullptr) {
            uint32_t uin = leadingUin(key);
            visitors->children.push_back(
                FaceNode(NumberAndName(uin, std::to_string(uin)), 0, MsgOwner::Party(key)));
        } else if (strangers != nullptr) {
            strangers->children.push_back(FaceNode(key, 0, MsgOwner::Party(key)));
        }
    }
    // Added only after the loop, since growing root.children could move the folder nodes the loop
    // pointed into.
    MsgTreeNode &system = root.children.emplace_back();
    system.text = source.systemText;
    system.image = system.selectedImage = kSysMsgImage;
    system.owner = MsgOwner::System();
    return root;
}

// Only leaves can match, so a folder holding no contacts gives nullptr and a contact's node is
// found even when it is nested.
const MsgTreeNode *FindContactNode(const MsgTreeNode &start, const QID &qid) {
    if (start.children.empty()) {
        return start.owner && !start.owner->system && start.owner->qid == qid ? &start : nullptr;
    }
    for (const MsgTreeNode &child : start.children) {
        if (const MsgTreeNode *found = FindContactNode(child, qid)) return found;
    }
    return nullptr;
}

namespace {

// Preorder: a node's own owner comes before those of its children. The pointers refer into the
// tree and last as long as it is unchanged.
void CollectOwners(const MsgTreeNode &node, std::vector<const MsgOwner *> &owners) {
    if (node.owner) owners.push_back(&*node.owner);
    for (const MsgTreeNode &child : node.children) CollectOwners(child, owners);
}

}  // namespace

std::vector<const MsgOwner *> OwnersOf(const MsgTreeNode &node) {
    std::vector<const MsgOwner *> owners;
    CollectOwners(node, owners);
    return owners;
}
