/*
 * Shows a MsgTreeNode tree in a tree control, each item carrying a NodeData that refers back to
 * its node in root_, so a selected item leads straight to its owner. A selection change tells the
 * list set by SetList to show that owner's messages; until SetList is called, no list is told. A
 * right click selects the item under the mouse, or clears the selection, before the pane menu
 * shows. Import, backup and delete act on the selected node and report failures in message boxes.
 */
#include "ui/history/msg_tree_view.h"

#include "core/user_files.h"
#include "platform/gui/message_box.h"
#include "platform/gui/text_codec.h"
#include "res/strings.h"
#include "ui/app/zyn_app.h"
#include "ui/history/msg_export_model.h"
#include "ui/history/msg_file_choice.h"
#include "ui/history/msg_list_view.h"
#include "ui/history/msg_mgr_ids.h"
#include "ui/history/msg_mgr_settings_model.h"

namespace {

// Id of the string shown when a backup ends as Unreadable.
constexpr int kBackupUnreadableText = 682;

// Holds a reference into root_, not a copy, so every item is valid only while root_ exists
// unchanged.
class NodeData : public wxTreeItemData {
public:
    explicit NodeData(const MsgTreeNode &node) : node(node) {}
    const MsgTreeNode &node;
};

// Each failing result has its own message; any other result shows nothing.
void ReportBackup(BackupResult result, wxWindow *owner) {
    if (result == BackupResult::Refused) MessageBoxById(IDS_OWN_DATABASE, IDS_ERROR, owner, MB_OK);
    if (result == BackupResult::Failed) MessageBoxById(IDS_BACKUP_FAILED, IDS_ERROR, owner, MB_OK);
    if (result == BackupResult::Unreadable) {
        MessageBoxById(kBackupUnreadableText, IDS_ERROR, owner, MB_OK);
    }
}

}  // namespace

CMsgTreeView::CMsgTreeView(wxWindow *parent, MsgTreeNode root)
    : MsgPane(&MsgMgrSettings::treeText, &MsgMgrSettings::treeBack, parent, IDC_MSG_TREE,
              wxDefaultPosition, wxDefaultSize,
              wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_SINGLE),
      root_(std::move(root)) {
    if (wxImageList *faces = theApp ? theApp->SmallFaceList() : nullptr) SetImageList(faces);
    wxTreeItemId rootItem =
        AddRoot(textFromGbk(root_.text), root_.image, root_.selectedImage, new NodeData(root_));
    AddChildren(rootItem, root_);
    // A tree of single selection selects its root when it is added, and again when it is
    // idle with nothing selected; here nothing is chosen until the user chooses.
    Unselect();
    // Together with OnInternalIdle, this blocks the selection the control would make by itself
    // while idle.
    Bind(wxEVT_TREE_SEL_CHANGING, [this](wxTreeEvent &event) {
        if (idle_) event.Veto();
    });
    Bind(wxEVT_TREE_SEL_CHANGED, &CMsgTreeView::OnSelChanged, this);
    Bind(wxEVT_RIGHT_DOWN, &CMsgTreeView::OnRightDown, this);
}

CMsgTreeView::~CMsgTreeView() {
    // The items point into root_, which goes before the base class deletes them, and the
    // list may be gone: nothing may answer their removal.
    Unbind(wxEVT_TREE_SEL_CHANGED, &CMsgTreeView::OnSelChanged, this);
    list_ = nullptr;
    DeleteAllItems();
}

// idle_ is true only while the base idle processing runs.
void CMsgTreeView::OnInternalIdle() {
    idle_ = true;
    wxTreeCtrl::OnInternalIdle();
    idle_ = false;
}

// Appends children in node order, recursing into each before its next sibling.
void CMsgTreeView::AddChildren(const wxTreeItemId &item, const MsgTreeNode &node) {
    for (const MsgTreeNode &child : node.children) {
        wxTreeItemId childItem = AppendItem(item, textFromGbk(child.text), child.image,
                                            child.selectedImage, new NodeData(child));
        AddChildren(childItem, child);
    }
}

void CMsgTreeView::SelectContact(const QID *qid) {
    if (qid == nullptr) {
        Expand(GetRootItem());
        return;
    }
    const MsgTreeNode *node = FindContactNode(root_, *qid);
    if (node == nullptr) return;
    wxTreeItemId item = ItemOf(node);
    // Every ancestor up to the root is expanded so the item can be seen; SelectItem then raises
    // the change event that lists the messages.
    for (wxTreeItemId up = GetItemParent(item); up.IsOk(); up = GetItemParent(up)) Expand(up);
    SelectItem(item);
}

// Depth first search with an explicit stack, matching by the node's address; an invalid id comes
// back when the node is not in this tree.
wxTreeItemId CMsgTreeView::ItemOf(const MsgTreeNode *node) const {
    std::vector<wxTreeItemId> pending{GetRootItem()};
    while (!pending.empty()) {
        wxTreeItemId item = pending.back();
        pending.pop_back();
        if (!item.IsOk()) continue;
        auto *data = static_cast<NodeData *>(GetItemData(item));
        if (data && &data->node == node) return item;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = GetFirstChild(item, cookie); child.IsOk();
             child = GetNextChild(item, cookie)) {
            pending.push_back(child);
        }
    }
    return {};
}

const MsgTreeNode *CMsgTreeView::GetSelectedNode() const {
    wxTreeItemId item = GetSelection();
    if (!item.IsOk()) return nullptr;
    auto *data = static_cast<NodeData *>(GetItemData(item));
    return data ? &data->node : nullptr;
}

const MsgOwner *CMsgTreeView::GetSelectedOwner() const {
    const MsgTreeNode *node = GetSelectedNode();
    return node && node->owner ? &*node->owner : nullptr;
}

void CMsgTreeView::OnSelChanged(wxTreeEvent &event) {
    if (list_) list_->ShowMsgs(GetSelectedOwner());
    event.Skip();
}

// A click on empty space leaves no selection and an empty list, so the menu's commands find no
// node to act on.
void CMsgTreeView::OnRightDown(wxMouseEvent &event) {
    int flags = 0;
    wxTreeItemId item = HitTest(event.GetPosition(), flags);
    if (item.IsOk()) {
        SelectItem(item);
    } else {
        Unselect();
        if (list_) list_->ShowMsgs(nullptr);
    }
    ShowMenu();
}

void CMsgTreeView::OnImport() {
    std::optional<std::string> path = ChooseMsgFile(this, MsgFileKind::Backup, false);
    if (!path) return;
    bool imported = importMsgs(*path);
    // The list is reloaded before any error shows, whether or not the import succeeded.
    if (list_) list_->ShowMsgs(GetSelectedOwner());
    if (!imported) MessageBoxById(IDS_IMPORT_FAILED, IDS_ERROR, this, MB_OK);
}

void CMsgTreeView::OnBackupAll() {
    std::optional<std::string> path = ChooseMsgFile(this, MsgFileKind::Backup, true);
    if (!path) return;
    ReportBackup(BackupAll(*path), this);
}

void CMsgTreeView::OnBackupSelected() {
    const MsgTreeNode *node = GetSelectedNode();
    if (node == nullptr) return;
    std::optional<std::string> path =
        ChooseMsgFile(this, MsgFileKind::Backup, true, OwnerFileName(GetSelectedOwner()));
    if (!path) return;
    ReportBackup(BackupOwners(*path, OwnersOf(*node)), this);
}

void CMsgTreeView::DeleteMessages(const MsgTreeNode &node) {
    DeleteOwners(OwnersOf(node));
    // The list is emptied rather than reloaded, since the owners' messages have just been deleted.
    if (list_) list_->ShowMsgs(nullptr);
}
