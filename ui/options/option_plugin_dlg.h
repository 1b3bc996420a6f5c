#pragma once

#include <memory>
#include <vector>

#include "platform/gui/property_page.h"

class ToolPlugin;
class ZynLink;
class wxImageList;
class wxListCtrl;

// The options sheet's plug-in page: the tool plug-ins with their pictures, each one's
// settings (kept in the account's plug-in profile at once) and about box. Takes no part
// in the sheet's OK.
class COptionPluginDlg : public PropertyPage {
public:
    static constexpr int kTemplateId = 223;
    static constexpr int kPictureSize = 32;

    explicit COptionPluginDlg(ZynLink &link);
    ~COptionPluginDlg() override;

    void OnInitPage() override;

    void OnSettings();
    void OnAbout();

private:
    // The selected item's plug-in; nullptr when none is selected.
    const ToolPlugin *Selected() const;

    ZynLink &link_;
    std::vector<const ToolPlugin *> plugins_;
    std::unique_ptr<wxImageList> images_;
    wxListCtrl *list_ = nullptr;
};
