/*
 * Asks for a backup or text file through the platform file chooser, limited to one filter taken
 * from the string table. It appends the kind's extension when the name has none and refuses any
 * path that is one of the account's databases. It also gives an owner's default file name.
 */
#include "ui/history/msg_file_choice.h"

#include "platform/gui/choosers.h"
#include "platform/gui/message_box.h"
#include "res/strings.h"
#include "ui/app/zyn_app.h"
#include "ui/history/msg_export_model.h"
#include "ui/history/msg_mgr_ids.h"

std::optional<std::string> ChooseMsgFile(wxWindow *owner, MsgFileKind kind, bool save,
                                         const wxString &name) {
    bool backup = kind == MsgFileKind::Backup;
    wxString extension = backup ? "bak" : "txt";
    FileChoice request;
    request.save = save;
    request.defaultName = name;
    // The string table's filters end in "||"; the dialog takes one name and pattern.
    request.wildcard =
        StringFromId(backup ? IDS_BACKUP_FILTER : IDS_TEXT_FILTER).BeforeLast('|').BeforeLast('|');
    request.defaultExtension = extension;
    std::optional<wxString> chosen = choosers().chooseFile(request);
    if (!chosen) return std::nullopt;
    // The extension is added before the database check, so a name typed without it is still
    // caught.
    std::string path(WithDefaultExtension(*chosen, extension).utf8_str());
    if (IsAccountDatabase(path)) {
        MessageBoxById(IDS_OWN_DATABASE, IDS_ERROR, owner, MB_OK);
        return std::nullopt;
    }
    return path;
}

wxString OwnerFileName(const MsgOwner *owner) {
    return owner && !owner->system ? wxString::Format("%u", owner->qid.uin) : wxString();
}
