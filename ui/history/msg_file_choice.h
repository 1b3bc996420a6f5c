#pragma once

#include <wx/string.h>

#include <optional>
#include <string>

class wxWindow;
struct MsgOwner;

// The file a command of the manager reads or writes: backups (".bak") or text exports
// (".txt"), chosen in the file dialog with the extension put on a name given without
// one. Nothing when cancelled, or when the file is one of the account's own databases,
// which the user is told.
enum class MsgFileKind { Backup, Text };
std::optional<std::string> ChooseMsgFile(wxWindow *owner, MsgFileKind kind, bool save,
                                         const wxString &name = wxString());

// The file name a dialog offers for an owner: its number; empty for none or the system.
wxString OwnerFileName(const MsgOwner *owner);
