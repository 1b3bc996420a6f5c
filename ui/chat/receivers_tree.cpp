#include "ui/chat/receivers_tree.h"

#include <wx/imaglist.h>

#include "core/link.h"
#include "platform/gui/text_codec.h"
#include "ui/app/zyn_app.h"

namespace {

// An item's index into the keys, kept as its client data.
class KeyIndex : public wxClientData {
public:
    explicit KeyIndex(size_t index) : index(index) {}
    size_t index;
};

}  // namespace

ReceiversTree::ReceiversTree(wxWindow *parent, wxWindowID id, const wxSize &size)
    : wxTreeListCtrl(parent, id, wxDefaultPosition, size, wxTL_CHECKBOX | wxTL_SINGLE) {
    AppendColumn(wxString(), size.x - 8);
    if (theApp && theApp->smallFaceList) SetImageList(theApp->smallFaceList.get());
}

void ReceiversTree::Fill(const ZynLink &link, const QID &checked) {
    DeleteAllItems();
    keys_.clear();
    // The contact list's folders without the groups and the blacklist.
    const struct {
        uint32_t kind;
        int nameId;
    } folders[] = {{CONTACT_FRIEND, 104}, {CONTACT_WEB, 109}, {CONTACT_STRANGER, 105}};
    for (const auto &folder : folders) {
        wxTreeListItem parent =
            AppendItem(GetRootItem(), StringFromId(folder.nameId), kFolderImage, kFolderImage);
        for (const auto &contact : link.contacts) {
            if (contact->type != folder.kind || contact->status == STATUS_OFFLINE) continue;
            int image = FacePicture(contact->face, static_cast<int>(contact->status));
            wxString text =
                wxString::Format("%s (%u)", textFromGbk(contact->nick), contact->qid.uin);
            wxTreeListItem item =
                AppendItem(parent, text, image, image, new KeyIndex(keys_.size()));
            keys_.push_back(contact->qid);
            if (contact->qid == checked) CheckItem(item);
        }
        Expand(parent);
    }
}

std::vector<QID> ReceiversTree::Checked() const {
    std::vector<QID> checked;
    for (wxTreeListItem item = GetFirstItem(); item.IsOk(); item = GetNextItem(item)) {
        auto *key = dynamic_cast<KeyIndex *>(GetItemData(item));
        if (key != nullptr && GetCheckedState(item) == wxCHK_CHECKED)
            checked.push_back(keys_[key->index]);
    }
    return checked;
}
