#pragma once

#include <wx/dataview.h>

#include <vector>

#include "core/qid.h"
#include "ui/app/main_window.h"

class ReceiversModel;

// The receivers of a multi-send: the contact list's folders without the groups and the
// blacklist, each with its contacts that are not offline, a check box before each
// contact and none before a folder. The window's own contact starts checked. A data-view
// tree rather than a tree list: the tree list gives every row a check box, and a ticked
// folder would tick its members.
class ReceiversTree : public wxDataViewCtrl {
public:
    ReceiversTree(wxWindow *parent, wxWindowID id, const wxSize &size);

    void Fill(const std::vector<ContactFolder> &folders, const QID &checked);
    // The checked contacts in tree order.
    std::vector<QID> Checked() const;

private:
    wxObjectDataPtr<ReceiversModel> model_;
};
