#pragma once

#include <wx/string.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/history/msg_tree_model.h"

class ZynLink;
class ZynMsg;

// The display text of a message (GetMsgText), which the windows provide.
using MsgTextOf = std::function<wxString(const ZynMsg &)>;

// The name of a party as the manager shows it: the contact's nickname when the link
// knows the key (of any kind), else the number. Code page 936.
std::string OwnerName(const ZynLink &link, const QID &qid);

// The sender of one of owner's messages: for the system messages the message's own
// sender number, for a received message the owner's name, for a sent one the own nick.
class MsgSenders {
public:
    MsgSenders(const ZynLink &link, const MsgOwner &owner);
    const std::string &of(const ZynMsg &msg) const;

private:
    bool system_;
    std::string ownerName_;
    std::string ownNick_;
    mutable std::string number_;
};

// The rows of the manager's list: every stored message of one owner, oldest first,
// loaded once when the owner is shown. A row is deleted as the record it shows, never by
// its position, which goes stale as soon as a message of the owner arrives.
class MsgListModel {
public:
    MsgListModel();
    ~MsgListModel();

    // Loads every message of owner; nullptr empties the list.
    void show(const ZynLink &link, const MsgOwner *owner);
    void clear();

    const MsgOwner *owner() const { return owner_ ? &*owner_ : nullptr; }
    size_t size() const { return rows_.size(); }
    const ZynMsg &msg(size_t row) const { return *rows_[row]; }
    // Column 0, code page 936.
    const std::string &sender(size_t row) const;

    // Deletes the stored message of every row given (ascending), each once, and removes
    // the rows whose delete went through. The rows removed, ascending.
    std::vector<size_t> deleteRows(const std::vector<size_t> &rows);

private:
    std::optional<MsgOwner> owner_;
    std::unique_ptr<MsgSenders> senders_;
    std::vector<std::unique_ptr<ZynMsg>> rows_;
};

// A display text for a row of a list: its line breaks as blanks.
wxString OneLine(wxString text);

// One found message of the find dialog: whose it is (the owner's label), and its date,
// time and display text on one line.
struct MsgSearchHit {
    wxString location;
    wxString content;
};

// Every stored message of the owners whose display text holds text, ignoring case, in
// owner order and oldest first. labels[i] names owners[i]. An empty text finds nothing.
std::vector<MsgSearchHit> SearchMsgs(const std::vector<const MsgOwner *> &owners,
                                     const std::vector<wxString> &labels, const wxString &text,
                                     const MsgTextOf &textOf);
