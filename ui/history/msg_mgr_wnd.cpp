/*
 * Builds the message manager frame: a tree of owners on the left, the message list above the
 * message box on the right, a menu bar and per-pane pop-ups, all driven by one command table. Each
 * command pairs a handler with a predicate, and menu, update-UI and pop-up events all pass through
 * IsEnabled and RunCommand. A command therefore runs only when its predicate holds for the pane
 * that active_ names, which is set by a click, focus or pop-up. Colours and box font are loaded at
 * start and saved once by Finish.
 */
#include "ui/history/msg_mgr_wnd.h"

#include <wx/menu.h>
#include <wx/splitter.h>

#include "core/link.h"
#include "core/user_files.h"
#include "platform/freed_memory.h"
#include "platform/gui/menu_ids.h"
#include "platform/gui/popup_menus.h"
#include "platform/gui/text_codec.h"
#include "res/strings.h"
#include "ui/app/zyn_app.h"
#include "ui/history/msg_list_view.h"
#include "ui/history/msg_mgr_ids.h"
#include "ui/history/msg_mgr_settings_model.h"
#include "ui/history/msg_tree_view.h"
#include "ui/history/msg_view.h"
#include "ui/widgets/pictures.h"

namespace {

constexpr int kTreeWidth = 200;
constexpr int kListHeight = 400;
// Zero marks a separator in the menu tables and the pop-up lists.
constexpr int kSeparator = 0;

struct MenuEntry {
    int command;  // kSeparator: a separator
    const char *text;
};

// The items of menu bar 500: its three menus, and the export submenu of the first.
constexpr MenuEntry kExportMenu[] = {
    {ID_MSGMGR_BACKUP, "备份(&B)..."},
    {kSeparator, nullptr},
    {ID_MSGMGR_EXPORT_TEXT, "导出聊天记录为文本文件(&C)..."},
    {ID_MSGMGR_EXPORT_BAK, "导出聊天记录为备份文件(&K)..."},
    {ID_MSGMGR_EXPORT_INFO, "导出用户信息(&I)..."},
};
constexpr MenuEntry kEditMenu[] = {
    {ID_MSGMGR_FIND, "查找信息(&F)\tCtrl+F"},
    {ID_MSGMGR_DELETE, "删除信息(&D)"},
};
constexpr MenuEntry kViewMenu[] = {
    {ID_CHOOSE_FONT, "选择字体颜色(&F)..."},
    {ID_CHOOSE_BKCOLOR, "选择背景颜色(&B)..."},
};
constexpr MenuEntry kOtherTexts[] = {
    {ID_MSGMGR_IMPORT, "导入(&I)..."},
    {ID_MSGMGR_EXIT, "退出(&E)"},
    {ID_EDIT_COPY, "复制"},
    {ID_EDIT_SELECT_ALL, "全部选择"},
};

// Pop-up menus 210 (tree and list) and 211 (message box).
const std::vector<int> kPaneMenu = {
    ID_MSGMGR_EXPORT_TEXT, ID_MSGMGR_EXPORT_BAK, ID_MSGMGR_EXPORT_INFO, kSeparator,
    ID_MSGMGR_DELETE,      kSeparator,           ID_CHOOSE_FONT,        ID_CHOOSE_BKCOLOR};
const std::vector<int> kBoxMenu = {ID_EDIT_COPY, ID_EDIT_SELECT_ALL, kSeparator, ID_CHOOSE_FONT,
                                   ID_CHOOSE_BKCOLOR};

// Looks the command up in the export, edit, view and remaining tables, in that order, and returns
// the first text found; an unknown command gives an empty label.
wxString MenuText(int command) {
    auto find = [command](const auto &entries) -> const char * {
        for (const MenuEntry &entry : entries)
            if (entry.command == command) return entry.text;
        return nullptr;
    };
    const char *text = find(kExportMenu);
    if (!text) text = find(kEditMenu);
    if (!text) text = find(kViewMenu);
    if (!text) text = find(kOtherTexts);
    return wxString::FromUTF8(text ? text : "");
}

// Builds menu items from a table in its order, turning each command into its menu id.
template <size_t N>
void AppendEntries(wxMenu *menu, const MenuEntry (&entries)[N]) {
    for (const MenuEntry &entry : entries) {
        if (entry.command == kSeparator) {
            menu->AppendSeparator();
        } else {
            menu->Append(CommandToMenuId(entry.command), wxString::FromUTF8(entry.text));
        }
    }
}

}  // namespace

// Each entry is a command, its handler and the predicate that enables it. FindCommand scans this
// table, so a command missing here is disabled everywhere.
const CMsgMgrWnd::Command CMsgMgrWnd::kCommands[] = {
    {ID_MSGMGR_IMPORT, &CMsgMgrWnd::OnImport, &CMsgMgrWnd::TreeActive},
    {ID_MSGMGR_BACKUP, &CMsgMgrWnd::OnBackupAll, &CMsgMgrWnd::TreeActive},
    {ID_MSGMGR_EXPORT_BAK, &CMsgMgrWnd::OnBackupSelected, &CMsgMgrWnd::TreeNodeSelected},
    {ID_MSGMGR_EXPORT_TEXT, &CMsgMgrWnd::OnExportText, &CMsgMgrWnd::Always},
    {ID_MSGMGR_EXPORT_INFO, &CMsgMgrWnd::OnExportUserInfo, &CMsgMgrWnd::TreeOwnerSelected},
    {ID_MSGMGR_DELETE, &CMsgMgrWnd::OnDelete, &CMsgMgrWnd::Deletable},
    {ID_MSGMGR_EXIT, &CMsgMgrWnd::OnExit, &CMsgMgrWnd::Always},
    {ID_MSGMGR_FIND, &CMsgMgrWnd::OnFind, &CMsgMgrWnd::Always},
    {ID_CHOOSE_FONT, &CMsgMgrWnd::OnChooseFont, &CMsgMgrWnd::Always},
    {ID_CHOOSE_BKCOLOR, &CMsgMgrWnd::OnChooseBkColor, &CMsgMgrWnd::Always},
    {ID_EDIT_COPY, &CMsgMgrWnd::OnCopy, &CMsgMgrWnd::ViewHasSelection},
    {ID_EDIT_SELECT_ALL, &CMsgMgrWnd::OnSelectAll, &CMsgMgrWnd::ViewActive},
};

CMsgMgrWnd::CMsgMgrWnd(ZynLink &link, const std::vector<ContactFolder> &folders)
    : wxFrame(nullptr, IDR_MSGMGR, StringFromId(IDS_MSGMGR_TITLE).BeforeFirst('\n'),
              wxDefaultPosition, wxSize(800, 600)),
      ZynWindow(WINDOW_MSG_MGR, nullptr),
      link_(link),
      folder_(dataDir()) {
    SetIcons(LoadIconBundle(IDR_MSGMGR));
    // The panes are built before the settings load, which reads their current colours and font as
    // defaults.
    BuildPanes(link, folders);
    BuildMenuBar();
    LoadSettings();
    tree_->SetFocus();
    // The lambdas keep a reference to the table entry, which lives for the whole program because
    // the table is static.
    for (const Command &command : kCommands) {
        int id = CommandToMenuId(command.id);
        Bind(
            wxEVT_MENU, [this, &command](wxCommandEvent &) { RunCommand(command.id); }, id);
        Bind(
            wxEVT_UPDATE_UI,
            [this, &command](wxUpdateUIEvent &event) {
                event.Enable(IsEnabled(command.id));
                // The font command's label follows the active pane: a font for the message box, a
                // text colour for the tree or the list.
                if (command.id == ID_CHOOSE_FONT) event.SetText(ChooseFontLabel());
            },
            id);
    }
    Bind(wxEVT_CLOSE_WINDOW, &CMsgMgrWnd::OnCloseWindow, this);
}

void CMsgMgrWnd::BuildPanes(ZynLink &link, const std::vector<ContactFolder> &folders) {
    MsgTreeSource source;
    source.me = &link.myInfo;
    source.folders = folders;
    // The tree is built from the stored message keys, the contact folders and the own info.
    loadMsgKeys(source.keys);
    source.systemText = textToGbk(StringFromId(IDS_SYSTEM_MSGS));

    auto *outer = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                       wxSP_3D | wxSP_LIVE_UPDATE);
    tree_ = new CMsgTreeView(outer, BuildMsgTree(source));
    auto *inner = new wxSplitterWindow(outer, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                       wxSP_3D | wxSP_LIVE_UPDATE);
    list_ = new CMsgListView(inner, link);
    view_ = new CMsgView(inner, link);
    // The list starts 400 pixels high and the tree 200 wide, and no pane can shrink below 40.
    inner->SplitHorizontally(list_, view_, kListHeight);
    inner->SetMinimumPaneSize(40);
    outer->SplitVertically(tree_, inner, kTreeWidth);
    outer->SetMinimumPaneSize(40);
    // The list is given to the tree, and the view to the list, which shows a selected row's
    // message in it.
    tree_->SetList(list_);
    list_->SetView(view_);

    ActivateOn(tree_, Pane::Tree);
    ActivateOn(list_, Pane::List);
    ActivateOn(&view_->box(), Pane::View);
    // Each pop-up first makes its pane active, so the enabled checks and the handlers act on the
    // pane whose menu is shown.
    tree_->popupMenu = [this] {
        active_ = Pane::Tree;
        PopupPaneMenu(tree_, kPaneMenu);
    };
    list_->popupMenu = [this] {
        active_ = Pane::List;
        PopupPaneMenu(list_, kPaneMenu);
    };
    view_->box().popupMenu = [this] {
        active_ = Pane::View;
        PopupPaneMenu(&view_->box(), kBoxMenu);
    };
}

void CMsgMgrWnd::BuildMenuBar() {
    auto *file = new wxMenu;
    file->Append(CommandToMenuId(ID_MSGMGR_IMPORT), MenuText(ID_MSGMGR_IMPORT));
    auto *exports = new wxMenu;
    AppendEntries(exports, kExportMenu);
    file->AppendSubMenu(exports, wxString::FromUTF8("导出(&O)"));
    file->AppendSeparator();
    file->Append(CommandToMenuId(ID_MSGMGR_EXIT), MenuText(ID_MSGMGR_EXIT));
    auto *edit = new wxMenu;
    AppendEntries(edit, kEditMenu);
    auto *view = new wxMenu;
    AppendEntries(view, kViewMenu);
    auto *bar = new wxMenuBar;
    bar->Append(file, wxString::FromUTF8("文件(&F)"));
    bar->Append(edit, wxString::FromUTF8("编辑(&E)"));
    bar->Append(view, wxString::FromUTF8("视图(&V)"));
    SetMenuBar(bar);
}

// Builds a fresh menu of the given commands, disabling those whose predicate fails, and runs a
// nonzero choice through RunCommand, which checks the predicate again.
void CMsgMgrWnd::PopupPaneMenu(wxWindow *pane, const std::vector<int> &items) {
    wxMenu menu;
    for (int command : items) {
        if (command == kSeparator) {
            menu.AppendSeparator();
            continue;
        }
        wxString text = command == ID_CHOOSE_FONT ? ChooseFontLabel() : MenuText(command);
        // The pop-up shows no accelerators.
        menu.Append(CommandToMenuId(command), text.BeforeFirst('\t'));
        menu.Enable(CommandToMenuId(command), IsEnabled(command));
    }
    int chosen = popupMenus().choose(pane, menu);
    if (chosen != 0) RunCommand(chosen);
}

const CMsgMgrWnd::Command *CMsgMgrWnd::FindCommand(int id) {
    for (const Command &command : kCommands)
        if (command.id == id) return &command;
    return nullptr;
}

// An id that is not in the table counts as disabled.
bool CMsgMgrWnd::IsEnabled(int id) const {
    const Command *command = FindCommand(id);
    return command && (this->*command->enabled)();
}

// Returns whether the handler ran; a disabled or unknown command does nothing.
bool CMsgMgrWnd::RunCommand(int id) {
    if (!IsEnabled(id)) return false;
    (this->*FindCommand(id)->run)();
    return true;
}

wxString CMsgMgrWnd::ChooseFontLabel() const {
    return StringFromId(active_ == Pane::View ? IDS_CHOOSE_FONT : IDS_CHOOSE_FONT_COLOUR);
}

bool CMsgMgrWnd::TreeActive() const {
    return active_ == Pane::Tree;
}

bool CMsgMgrWnd::TreeNodeSelected() const {
    return TreeActive() && tree_->GetSelectedNode() != nullptr;
}

bool CMsgMgrWnd::TreeOwnerSelected() const {
    return TreeActive() && tree_->GetSelectedOwner() != nullptr;
}

// Delete needs a selected node in the tree pane or at least one selected row in the list pane; it
// is never enabled for the message box.
bool CMsgMgrWnd::Deletable() const {
    switch (active_) {
        case Pane::Tree:
            return tree_->GetSelectedNode() != nullptr;
        case Pane::List:
            return list_->GetSelectedItemCount() > 0;
        default:
            return false;
    }
}

bool CMsgMgrWnd::ViewActive() const {
    return active_ == Pane::View;
}

bool CMsgMgrWnd::ViewHasSelection() const {
    if (!ViewActive()) return false;
    // A selection is non-empty when its two ends differ.
    auto [from, to] = view_->box().GetSelectionRange();
    return from != to;
}

void CMsgMgrWnd::ActivateOn(wxWindow *pane, Pane which) {
    // The pane hears its press and its focus itself: the tree and the list scroll, and
    // their scrolling keeps the news of a focused child from the frame. The list's rows
    // pass both on to the list.
    auto activate = [this, which](wxEvent &event) {
        active_ = which;
        event.Skip();
    };
    pane->Bind(wxEVT_LEFT_DOWN, activate);
    pane->Bind(wxEVT_SET_FOCUS, activate);
}

// Selects the contact's node in the tree, then maximizes the frame and brings it forward.
void CMsgMgrWnd::ShowContact(const QID *qid) {
    tree_->SelectContact(qid);
    Maximize();
    Show();
    Raise();
}

// The settings are seeded from the panes' current look before loading, so a record that load
// rejects leaves the panes as they are.
void CMsgMgrWnd::LoadSettings() {
    MsgMgrSettings settings;
    tree_->SaveColors(settings);
    list_->SaveColors(settings);
    view_->SaveFont(settings);
    loadFromPath(folder_ + MsgMgrSettings::kFileName, settings);
    tree_->LoadColors(settings);
    list_->LoadColors(settings);
    view_->LoadFont(settings);
}

void CMsgMgrWnd::SaveSettings() const {
    MsgMgrSettings settings;
    tree_->SaveColors(settings);
    list_->SaveColors(settings);
    view_->SaveFont(settings);
    saveToPath(folder_ + MsgMgrSettings::kFileName, settings);
}

// finished_ makes the work run only once, however often close is reached.
void CMsgMgrWnd::Finish() {
    if (finished_) return;
    finished_ = true;
    SaveSettings();
    unregister();
    // The rows may hold a whole history. They go now rather than with the window, so
    // that the allocator, which would keep their pages for later allocations, can give
    // them back at once.
    list_->ClearAll();
    ReturnFreedMemory();
}

// Settings are saved and the window unregistered before Destroy, while the panes still exist.
void CMsgMgrWnd::close() {
    Finish();
    Destroy();
}

// The close event is neither vetoed nor passed on, so every close goes through close.
void CMsgMgrWnd::OnCloseWindow(wxCloseEvent &) {
    close();
}

// Close raises a close event, which reaches OnCloseWindow and so close.
void CMsgMgrWnd::OnExit() {
    Close();
}
