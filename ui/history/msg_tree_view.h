#pragma once

#include <wx/treectrl.h>

#include <cstdint>

#include "ui/history/msg_pane.h"
#include "ui/history/msg_tree_model.h"

class CMsgListView;

// The left pane of the message manager: the user, the contact-list folders with their
// contacts, the stored keys of nobody on the list, and the system messages. Built once
// when the manager opens; selecting a node lists its owner's messages.
class CMsgTreeView : public MsgPane<wxTreeCtrl> {
public:
    CMsgTreeView(wxWindow *parent, MsgTreeNode root);
    ~CMsgTreeView() override;

    void SetList(CMsgListView *list) { list_ = list; }

    // nullptr expands the root; otherwise the contact's node is selected and its
    // ancestors expanded, when there is one.
    void SelectContact(const QID *qid);
    // The selected node; nullptr when none.
    const MsgTreeNode *GetSelectedNode() const;
    // The selected node's owner (GetSelectedQid); nullptr when none or it carries none.
    const MsgOwner *GetSelectedOwner() const;
    wxTreeItemId ItemOf(const MsgTreeNode *node) const;
    const MsgTreeNode &root() const { return root_; }

    void OnInternalIdle() override;

    // Import, back up all, back up the selected node.
    void OnImport();
    void OnBackupAll();
    void OnBackupSelected();
    // Every stored message of the node's owners; the list is emptied.
    void DeleteMessages(const MsgTreeNode &node);

private:
    void AddChildren(const wxTreeItemId &item, const MsgTreeNode &node);
    void OnSelChanged(wxTreeEvent &event);
    void OnRightDown(wxMouseEvent &event);

    MsgTreeNode root_;
    CMsgListView *list_ = nullptr;
    bool idle_ = false;
};
