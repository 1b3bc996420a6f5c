/*
 * Shows the receivers of a multi-send in a two-column data-view tree: a check column and a name
 * column with an icon. ReceiversModel owns Folder and Receiver objects and hands their addresses
 * to the control as item ids; an id that matches no folder is taken to be a receiver. Fill
 * rebuilds the whole set and reports each new item to the control. Ticking a check box writes back
 * into the Receiver, which Checked later reads in tree order.
 */
#include "ui/chat/receivers_tree.h"

#include <wx/imaglist.h>

#include <memory>

#include "core/records.h"
#include "platform/gui/text_codec.h"
#include "ui/app/zyn_app.h"

namespace {

// Column indices shared by the model and by the columns the control appends.
enum Column : unsigned { kCheckColumn = 0, kNameColumn = 1 };

struct Receiver {
    QID qid;
    wxString text;
    int image = 0;
    // Written through SetValue when the user ticks the box, and read by Checked.
    bool checked = false;
};

struct Folder {
    wxString name;
    std::vector<std::unique_ptr<Receiver>> receivers;
};

wxIcon SmallPicture(int image) {
    // An empty icon is returned when the app or the picture is missing.
    const wxIcon *icon = theApp ? theApp->smallFaceIcons.GetIcon(image) : nullptr;
    return icon ? *icon : wxIcon();
}

}  // namespace

// Folders and their contacts; an item is a pointer to its Folder or Receiver.
class ReceiversModel : public wxDataViewModel {
public:
    std::vector<std::unique_ptr<Folder>> folders;

    // A linear search over the folders; an item not found here is not a folder.
    Folder *AsFolder(const wxDataViewItem &item) const {
        for (const auto &folder : folders)
            if (folder.get() == item.GetID()) return folder.get();
        return nullptr;
    }
    // There is no check here: callers must first rule out a folder with AsFolder.
    static Receiver *AsReceiver(const wxDataViewItem &item) {
        return static_cast<Receiver *>(item.GetID());
    }
    // Scans every folder for the receiver and returns nullptr when no folder holds it.
    Folder *FolderOf(const Receiver *receiver) const {
        for (const auto &folder : folders)
            for (const auto &each : folder->receivers)
                if (each.get() == receiver) return folder.get();
        return nullptr;
    }

    unsigned GetColumnCount() const override { return 2; }
    wxString GetColumnType(unsigned column) const override {
        return column == kCheckColumn ? "bool" : "wxDataViewIconText";
    }
    void GetValue(wxVariant &value, const wxDataViewItem &item, unsigned column) const override {
        // Folders fill only the name column, with the folder picture.
        if (Folder *folder = AsFolder(item)) {
            if (column == kNameColumn)
                value << wxDataViewIconText(folder->name, SmallPicture(kFolderImage));
            return;
        }
        const Receiver *receiver = AsReceiver(item);
        if (column == kCheckColumn)
            value = receiver->checked;
        else
            value << wxDataViewIconText(receiver->text, SmallPicture(receiver->image));
    }
    bool SetValue(const wxVariant &value, const wxDataViewItem &item, unsigned column) override {
        // Only a receiver's check column is writable; folders and the name column refuse the
        // value.
        if (column != kCheckColumn || AsFolder(item) != nullptr) return false;
        AsReceiver(item)->checked = value.GetBool();
        return true;
    }
    // Folders carry no check box.
    bool HasValue(const wxDataViewItem &item, unsigned column) const override {
        // A folder has a value only in the name column, so no box is drawn on its row.
        return column == kNameColumn || AsFolder(item) == nullptr;
    }
    bool IsEnabled(const wxDataViewItem &, unsigned) const override { return true; }
    wxDataViewItem GetParent(const wxDataViewItem &item) const override {
        // The root and the folders are top level, so their parent is the invalid item.
        if (!item.IsOk() || AsFolder(item) != nullptr) return wxDataViewItem();
        return wxDataViewItem(FolderOf(AsReceiver(item)));
    }
    bool IsContainer(const wxDataViewItem &item) const override {
        // The invalid item is the root, which holds the folders.
        return !item.IsOk() || AsFolder(item) != nullptr;
    }
    bool HasContainerColumns(const wxDataViewItem &) const override { return true; }
    unsigned GetChildren(const wxDataViewItem &item, wxDataViewItemArray &children) const override {
        // The root's children are the folders, in stored order.
        if (!item.IsOk()) {
            for (const auto &folder : folders) children.Add(wxDataViewItem(folder.get()));
            return static_cast<unsigned>(folders.size());
        }
        Folder *folder = AsFolder(item);
        // Receivers have no children.
        if (folder == nullptr) return 0;
        for (const auto &receiver : folder->receivers) children.Add(wxDataViewItem(receiver.get()));
        return static_cast<unsigned>(folder->receivers.size());
    }
};

ReceiversTree::ReceiversTree(wxWindow *parent, wxWindowID id, const wxSize &size)
    : wxDataViewCtrl(parent, id, wxDefaultPosition, size, wxDV_NO_HEADER | wxDV_SINGLE),
      model_(new ReceiversModel) {
    // The control takes its own reference while model_ keeps another, so the model lives as long
    // as either holds it.
    AssociateModel(model_.get());
    // The check column is activatable, so a click toggles it through SetValue; the name column is
    // inert.
    AppendToggleColumn(wxString(), kCheckColumn, wxDATAVIEW_CELL_ACTIVATABLE, wxCOL_WIDTH_AUTOSIZE);
    wxDataViewColumn *names =
        AppendIconTextColumn(wxString(), kNameColumn, wxDATAVIEW_CELL_INERT, wxCOL_WIDTH_AUTOSIZE);
    // Expanders sit in the name column, so a folder row shows its arrow beside the name.
    SetExpanderColumn(names);
}

void ReceiversTree::Fill(const std::vector<ContactFolder> &folders, const QID &checked) {
    auto &shown = model_->folders;
    // Old items are dropped, and the control is told, before the new ones are added.
    shown.clear();
    model_->Cleared();
    const wxDataViewItem root;
    // By index, the last one (the blacklist) and the third from last (the groups) left
    // out: with the five fixed folders these are my friends, web visitors and strangers.
    const int count = static_cast<int>(folders.size());
    // With five folders, count is 5: i runs from 0 to 3 and 2 is skipped, so folders 0, 1 and 3
    // are shown. With fewer than two folders, nothing is shown.
    for (int i = 0; i <= count - 2; ++i) {
        if (i == count - 3) continue;
        auto folder = std::make_unique<Folder>();
        folder->name = textFromGbk(folders[i].name);
        for (const ZynContact *contact : folders[i].contacts) {
            // Offline contacts are left out.
            if (contact->status == STATUS_OFFLINE) continue;
            auto receiver = std::make_unique<Receiver>();
            receiver->qid = contact->qid;
            receiver->text =
                wxString::Format("%s (%u)", textFromGbk(contact->nick), contact->qid.uin);
            receiver->image = FacePicture(contact->face, static_cast<int>(contact->status));
            // Only the contact whose QID equals checked starts ticked.
            receiver->checked = contact->qid == checked;
            folder->receivers.push_back(std::move(receiver));
        }
        shown.push_back(std::move(folder));
        const wxDataViewItem added(shown.back().get());
        // The folder is reported before its receivers so that their parent already exists in the
        // control.
        model_->ItemAdded(root, added);
        for (const auto &receiver : shown.back()->receivers)
            model_->ItemAdded(added, wxDataViewItem(receiver.get()));
        // Each folder is shown expanded.
        Expand(added);
    }
}

std::vector<QID> ReceiversTree::Checked() const {
    std::vector<QID> checked;
    for (const auto &folder : model_->folders)
        for (const auto &receiver : folder->receivers)
            if (receiver->checked) checked.push_back(receiver->qid);
    return checked;
}
