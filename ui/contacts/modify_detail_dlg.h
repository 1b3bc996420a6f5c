#pragma once

#include "core/records.h"
#include "core/zyn_window.h"
#include "platform/gui/property_sheet.h"
#include "ui/contacts/detail_pages.h"

class ZynLink;

// The own profile, password and who may add the user, uploaded with UDP_UPDATE_INFO.
// The own record (and so the password) changes only when the server acknowledges; the
// sheet is read-only while it waits.
class CModifyDetailDlg : public PropertySheet, public ZynWindow, private DetailSheet {
public:
    explicit CModifyDetailDlg(ZynLink &link);

    // Checks and sends what the pages hold.
    void submit();
    void onAck(uint32_t seq) override;
    void onSendError(uint32_t seq) override;
    void close() override;

private:
    void OnModifyCommand() override { submit(); }
    void CloseSheet() override { close(); }
    void loadData();
    void enable(bool on);
    // The pages' values into record; false when a page's field does not read.
    bool getData(ZynUser &record);
    // A password change is about to make plug-in settings written under the old
    // password unreadable: true when the user goes on anyway.
    bool confirmPluginSettings();

    ZynLink &link_;
    CDetailBasicDlg *basic_;
    CDetailCommDlg *comm_;
    CDetailMiscDlg *misc_;
    CDetailAuthDlg *auth_;
    // What was sent, taken into the own record on the acknowledgement.
    struct Sent {
        ZynUser record;
        bool change = false;
    } sent_;
};
