#pragma once

#include "core/records.h"
#include "platform/gui/modal_questions.h"
#include "platform/gui/property_sheet.h"

class COptionReplyDlg;
class ZynLink;

// The pages of the options sheet, in their order.
enum : int {
    OPTION_PAGE_GENERAL = 0,
    OPTION_PAGE_REPLY = 1,
    OPTION_PAGE_NETWORK = 2,
    OPTION_PAGE_SOUND = 3,
    OPTION_PAGE_PLUGIN = 4,
};

// The modal sheet in which the user edits the signed-in account's options. The pages
// edit a copy; OK saves the copy to the account's records first and only then makes it
// the link's options and rewrites the reply files, so a save that fails leaves the
// sheet open with nothing changed, and Cancel changes nothing. A sheet that outlived the
// user it was opened for ends on OK as cancelled: its copy is of that user's options.
class CSysOptionDlg : public PropertySheet {
public:
    static constexpr int kSheetId = 158;

    CSysOptionDlg(wxWindow *parent, ZynLink &link);

    // The options as the pages edit them.
    const ZynOption &edited() const { return edited_; }

protected:
    bool OnSheetOK() override;

private:
    ZynLink &link_;
    const AskedFor asked_;
    ZynOption edited_;
    COptionReplyDlg *reply_;
};

// Installs the sheet into the window slots: run over the parent on page 0 (general) or
// 1 (replies), true when closed with OK.
void InstallOptionSheet();
