// The manager's commands that read or change the stored history, and its colour and font
// commands.
#include <wx/choice.h>

#include "core/link.h"
#include "core/records.h"
#include "platform/gui/choosers.h"
#include "platform/gui/colorref.h"
#include "platform/gui/message_box.h"
#include "platform/gui/text_codec.h"
#include "res/strings.h"
#include "ui/app/zyn_app.h"
#include "ui/history/msg_export_model.h"
#include "ui/history/msg_file_choice.h"
#include "ui/history/msg_list_view.h"
#include "ui/history/msg_mgr_ids.h"
#include "ui/history/msg_mgr_wnd.h"
#include "ui/history/msg_search_dlg.h"
#include "ui/history/msg_tree_view.h"
#include "ui/history/msg_view.h"

namespace {

// The labels of the user-information export, in their order.
constexpr int kInfoLabels[] = {124, 125, 508, 507, 509, 510, 511, 512, 513,
                               514, 515, 516, 517, 518, 519, 520, 521};

// A pick list of the program folder as the detail pages show it.
std::vector<std::string> PickList(wxWindow *parent, const wxString &file, bool sorted) {
    std::vector<std::string> entries;
    // Without the application object the list stays empty.
    if (!theApp) return entries;
    // A hidden, temporary choice control lets the application's combo-filling functions be reused;
    // it is destroyed when the function returns.
    wxChoice list(parent, wxID_ANY);
    list.Hide();
    if (sorted) {
        theApp->FillSortedComboFromFile(&list, file);
    } else {
        theApp->FillComboFromFile(&list, file);
    }
    // Each entry is converted to code page 936, the encoding the export texts use.
    for (unsigned i = 0; i < list.GetCount(); ++i) entries.push_back(textToGbk(list.GetString(i)));
    return entries;
}

}  // namespace

// Gathers, in code page 936, every text the export writers need: the labels, a converter for a
// message's display text, and the gender and blood-type lists from the program folder.
ExportTexts CMsgMgrWnd::MakeExportTexts() {
    ExportTexts texts;
    texts.partner = textToGbk(StringFromId(IDS_PARTNER));
    texts.system = textToGbk(StringFromId(IDS_SYSTEM_MSGS));
    texts.msgText = [](const ZynMsg &msg) { return textToGbk(GetMsgText(msg)); };
    for (size_t i = 0; i < std::size(kInfoLabels); ++i)
        texts.infoLabels[i] = textToGbk(StringFromId(kInfoLabels[i]));
    // Genders come sorted and blood types in file order, as the detail pages show them.
    texts.genders = PickList(this, "gender.txt", true);
    texts.bloods = PickList(this, "blood.txt", false);
    return texts;
}

void CMsgMgrWnd::OnImport() {
    tree_->OnImport();
}

void CMsgMgrWnd::OnBackupAll() {
    tree_->OnBackupAll();
}

void CMsgMgrWnd::OnBackupSelected() {
    tree_->OnBackupSelected();
}

// The file name offered is the selected owner's number. In the tree pane every owner under the
// selected node is written as a block; in the list pane only the selected rows are written.
void CMsgMgrWnd::OnExportText() {
    std::optional<std::string> path =
        ChooseMsgFile(this, MsgFileKind::Text, true, OwnerFileName(tree_->GetSelectedOwner()));
    if (!path) return;
    ExportTexts texts = MakeExportTexts();
    TextExport file;
    if (active_ == Pane::Tree) {
        if (const MsgTreeNode *node = tree_->GetSelectedNode()) {
            for (const MsgOwner *each : OwnersOf(*node)) WriteOwnerBlock(file, link_, *each, texts);
        }
    } else if (active_ == Pane::List) {
        list_->ExportSelected(file, texts);
    }
    // A failed save is reported only with a message box.
    if (!file.saveTo(*path)) MessageBoxById(IDS_WRITE_FAILED, IDS_ERROR, this, MB_OK);
}

// Writes the details of each contact under the selected tree node, skipping system owners and
// owners for whom the link has no contact.
void CMsgMgrWnd::OnExportUserInfo() {
    std::optional<std::string> path =
        ChooseMsgFile(this, MsgFileKind::Text, true, OwnerFileName(tree_->GetSelectedOwner()));
    if (!path) return;
    ExportTexts texts = MakeExportTexts();
    TextExport file;
    const MsgTreeNode *node = tree_->GetSelectedNode();
    if (active_ == Pane::Tree && node != nullptr) {
        for (const MsgOwner *owner : OwnersOf(*node)) {
            if (owner->system) continue;
            if (const ZynContact *contact = link_.findContact(owner->qid))
                WriteUserInfo(file, *contact, texts);
        }
    }
    if (!file.saveTo(*path)) MessageBoxById(IDS_WRITE_FAILED, IDS_ERROR, this, MB_OK);
}

void CMsgMgrWnd::OnDelete() {
    // Nothing is deleted unless the user answers yes.
    if (MessageBoxById(IDS_DELETE_ASK, -1, this, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    if (active_ == Pane::List) {
        list_->DeleteSelected();
    } else if (const MsgTreeNode *node = tree_->GetSelectedNode()) {
        tree_->DeleteMessages(*node);
    }
}

void CMsgMgrWnd::OnFind() {
    // Every owner in the tree is searched, and labels is built in the same order because
    // SearchMsgs needs labels[i] to name owners[i].
    std::vector<const MsgOwner *> owners = OwnersOf(tree_->root());
    std::vector<wxString> labels;
    for (const MsgOwner *owner : owners) {
        labels.push_back(owner->system ? StringFromId(IDS_SYSTEM_MSGS)
                                       : textFromGbk(OwnerName(link_, owner->qid)));
    }
    // The dialog is modeless and is owned by this frame, its parent.
    auto *dialog = new CMsgSearchDlg(this, std::move(owners), std::move(labels));
    dialog->Show();
}

// In the message box the face, size and colour are chosen together. The box's height is in twips,
// so 180 twips opens as 9 points, and 9 points goes back as 90 tenths times 2, which is 180 twips.
// Rounding to tenths keeps sizes such as 10.5 points.
void CMsgMgrWnd::OnChooseFont() {
    if (active_ == Pane::View) {
        const CharFormat &format = view_->box().GetDefaultCharFormat();
        FontChoice initial;
        initial.font = wxFont(wxFontInfo(format.height / 20.0).FaceName(format.faceName));
        initial.colour = colourFromRef(format.color);
        std::optional<FontChoice> chosen = choosers().chooseFont(this, initial);
        if (!chosen) return;
        int tenths = static_cast<int>(chosen->font.GetFractionalPointSize() * 10 + 0.5);
        view_->SetBoxFont(chosen->font.GetFaceName(), tenths * 2, colourToRef(chosen->colour));
        return;
    }
    // For the tree or the list only a text colour is chosen, starting from black.
    std::optional<wxColour> colour = choosers().chooseColour(this, *wxBLACK);
    if (!colour) return;
    if (active_ == Pane::Tree) tree_->SetTextColourRef(colourToRef(*colour));
    if (active_ == Pane::List) list_->SetTextColourRef(colourToRef(*colour));
}

void CMsgMgrWnd::OnChooseBkColor() {
    std::optional<wxColour> colour = choosers().chooseColour(this, *wxBLACK);
    if (!colour) return;
    switch (active_) {
        case Pane::Tree:
            tree_->SetBackColourRef(colourToRef(*colour));
            break;
        case Pane::List:
            list_->SetBackColourRef(colourToRef(*colour));
            break;
        case Pane::View:
            view_->SetBoxBackColour(colourToRef(*colour));
            break;
    }
}

void CMsgMgrWnd::OnCopy() {
    view_->box().Copy();
}

void CMsgMgrWnd::OnSelectAll() {
    view_->box().SelectRange(0, view_->box().GetTextLength());
}
