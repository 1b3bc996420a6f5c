#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/history/msg_tree_model.h"

class MsgSenders;
class ZynLink;
class ZynMsg;
struct ContactInfo;

// The bytes of a text export as a file written in text mode has them: every line break
// is one CR LF, whether the text brought LF alone or CR LF already (the input box writes
// CR LF, and so does the note of a relayed message).
class TextExport {
public:
    void write(std::string_view text);
    const std::string &bytes() const { return bytes_; }
    // Creates path (emptying a file there) with the bytes; false when it cannot.
    bool saveTo(const std::string &path) const;

private:
    std::string bytes_;
    bool afterCr_ = false;
};

// The texts of the exports, in code page 936.
struct ExportTexts {
    std::string partner;  // string 506
    std::string system;   // string 178
    // The display text of a message (GetMsgText).
    std::function<std::string(const ZynMsg &)> msgText;
    // The user-information labels in their order (strings 124, 125, 508, 507, 509 to 521).
    std::array<std::string, 17> infoLabels;
    // The pick lists as the detail pages show them; a code outside a list is written as
    // its number.
    std::vector<std::string> genders;
    std::vector<std::string> bloods;
};

// "%Y-%m-%d %H:%M:%S  <name>", the display text, and an empty line.
void WriteMsgRecord(TextExport &file, const ZynMsg &msg, const std::string &name,
                    const ExportTexts &texts);
// A dash line, the owner's header, the dash line, one record per stored message oldest
// first, and an empty line.
void WriteOwnerBlock(TextExport &file, const ZynLink &link, const MsgOwner &owner,
                     const ExportTexts &texts);
// A contact's profile, one labelled entry per field.
void WriteUserInfo(TextExport &file, const ContactInfo &contact, const ExportTexts &texts);

// Whether path is the account's own msg.db or user.db (the same file, whatever the name
// it was chosen by). Nothing may be exported over them or into them.
bool IsAccountDatabase(const std::string &path);

enum class BackupResult {
    Written,
    // No owner had a message: nothing was written (and back up all left no file).
    Nothing,
    // The path is one of the account's databases; nothing was touched.
    Refused,
    // A write failed; the old file is as it was.
    Failed,
    // The existing file to add to is no whole backup (damaged, or another kind of file);
    // it is as it was.
    Unreadable,
};

// Every key msg.db holds now into a new backup at path. It is written beside the file
// path names (a link is followed to it, and stays) and put in that file's place only when
// every key was written, so a failure keeps the old file. A folder such a write left
// there when its program was killed goes then. With nothing to back up the old file goes,
// and no file is left at path.
BackupResult BackupAll(const std::string &path);
// The owners' messages added to the backup at path (made when missing), in front of
// those it holds under their keys. Written beside path and put in its place only when
// whole, like BackupAll.
BackupResult BackupOwners(const std::string &path, const std::vector<const MsgOwner *> &owners);
// Every stored message of the owners.
void DeleteOwners(const std::vector<const MsgOwner *> &owners);
