#pragma once

#include <wx/frame.h>

#include <string>
#include <vector>

#include "core/zyn_window.h"
#include "ui/app/main_window.h"

class CMsgListView;
class CMsgTreeView;
class CMsgView;
class ZynLink;
struct ExportTexts;

// The message manager: the tree of owners on the left, the chosen owner's messages above
// the chosen message on the right. Every opening makes a new one. It belongs to the user
// it was opened for: it is in the link's registry, so unloading the user closes it, and
// its look is written to message.cfg of that user's folder.
class CMsgMgrWnd : public wxFrame, public ZynWindow {
public:
    enum class Pane { Tree, List, View };

    CMsgMgrWnd(ZynLink &link, const std::vector<ContactFolder> &folders);

    // Selects qid's node (nullptr: expands the root), then shows the window maximised.
    void ShowContact(const QID *qid);
    // Writes message.cfg and ends the window.
    void close() override;

    CMsgTreeView &tree() { return *tree_; }
    CMsgListView &list() { return *list_; }
    CMsgView &view() { return *view_; }

    // The pane commands go to: the one last clicked or focused, the tree at first.
    Pane activePane() const { return active_; }
    void SetActivePane(Pane pane) { active_ = pane; }

    // Whether a command (the program's number) is enabled now, as its menu item shows.
    bool IsEnabled(int command) const;
    // Runs an enabled command; false, doing nothing, when it is greyed.
    bool RunCommand(int command);
    // The label of ID_CHOOSE_FONT, which follows the active pane.
    wxString ChooseFontLabel() const;

    void LoadSettings();
    void SaveSettings() const;

private:
    struct Command {
        int id;
        void (CMsgMgrWnd::*run)();
        bool (CMsgMgrWnd::*enabled)() const;
    };
    static const Command kCommands[];
    static const Command *FindCommand(int id);

    void BuildPanes(ZynLink &link, const std::vector<ContactFolder> &folders);
    void BuildMenuBar();
    void PopupPaneMenu(wxWindow *pane, const std::vector<int> &items);
    // The pane becomes the active one when it is pressed or takes the focus.
    void ActivateOn(wxWindow *pane, Pane which);
    void OnCloseWindow(wxCloseEvent &event);
    // Once: message.cfg written, out of the registry.
    void Finish();

    // Enabling rules.
    bool Always() const { return true; }
    bool TreeActive() const;
    bool TreeNodeSelected() const;
    bool TreeOwnerSelected() const;
    bool Deletable() const;
    bool ViewActive() const;
    bool ViewHasSelection() const;

    // Commands (msg_mgr_commands.cpp).
    void OnImport();
    void OnBackupAll();
    void OnBackupSelected();
    void OnExportText();
    void OnExportUserInfo();
    void OnDelete();
    void OnFind();
    void OnChooseFont();
    void OnChooseBkColor();
    void OnExit();
    void OnCopy();
    void OnSelectAll();
    ExportTexts MakeExportTexts();

    ZynLink &link_;
    // The user folder the manager was opened on; message.cfg goes there even when the
    // data folder has moved on to the next user.
    std::string folder_;
    CMsgTreeView *tree_ = nullptr;
    CMsgListView *list_ = nullptr;
    CMsgView *view_ = nullptr;
    Pane active_ = Pane::Tree;
    bool finished_ = false;
};
