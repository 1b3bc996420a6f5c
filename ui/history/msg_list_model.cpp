/*
 * Holds the list pane's data. MsgListModel loads every stored message of one owner into rows it
 * owns, keeps a copy of that owner for deleting, and gets each row's sender from a MsgSenders
 * built for the owner. show must run before sender or deleteRows can do anything, because both use
 * what it sets; clear drops all three. SearchMsgs reads storage directly, owner by owner, without
 * the model.
 */
#include "ui/history/msg_list_model.h"

#include <algorithm>
#include <list>

#include "core/link.h"
#include "core/records.h"
#include "core/user_files.h"
#include "ui/widgets/local_time.h"

std::string OwnerName(const ZynLink &link, const QID &qid) {
    if (const ZynContact *contact = link.findContact(qid)) return contact->nick;
    return std::to_string(qid.uin);
}

MsgSenders::MsgSenders(const ZynLink &link, const MsgOwner &owner)
    : system_(owner.system),
      ownerName_(owner.system ? std::string() : OwnerName(link, owner.qid)),
      ownNick_(link.myInfo.nick) {}

// For the system owner the number is written into a member, so the returned reference is valid
// only until the next call on the same object.
const std::string &MsgSenders::of(const ZynMsg &msg) const {
    if (system_) {
        number_ = std::to_string(msg.qid.uin);
        return number_;
    }
    return (msg.flags & MSG_FLAG_INCOMING) ? ownerName_ : ownNick_;
}

MsgListModel::MsgListModel() = default;
MsgListModel::~MsgListModel() = default;

void MsgListModel::show(const ZynLink &link, const MsgOwner *owner) {
    // clear runs first, so a null owner leaves the model empty rather than still showing the
    // previous owner.
    clear();
    if (owner == nullptr) return;
    owner_ = *owner;
    senders_ = std::make_unique<MsgSenders>(link, *owner);
    std::list<std::unique_ptr<ZynMsg>> msgs;
    loadKeyMsgs(owner->key, msgs, 0);
    rows_.reserve(msgs.size());
    for (auto &msg : msgs) rows_.push_back(std::move(msg));
}

void MsgListModel::clear() {
    rows_.clear();
    senders_.reset();
    owner_.reset();
}

const std::string &MsgListModel::sender(size_t row) const {
    return senders_->of(*rows_[row]);
}

std::vector<size_t> MsgListModel::deleteRows(const std::vector<size_t> &rows) {
    std::vector<size_t> removed;
    if (!owner_) return removed;
    for (size_t row : rows) {
        // Out-of-range rows are skipped, and a repeat is caught only when it follows the last
        // removed row, which relies on the ascending order.
        if (row >= rows_.size() || (!removed.empty() && removed.back() == row)) continue;
        if (delKeyMsgRecord(owner_->key, *rows_[row])) removed.push_back(row);
    }
    // Erasing from the highest index down keeps the lower indices valid: for removed rows 2 and 5,
    // row 5 is erased first, then row 2.
    for (auto row = removed.rbegin(); row != removed.rend(); ++row)
        rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(*row));
    return removed;
}

wxString OneLine(wxString text) {
    text.Replace("\r\n", " ");
    text.Replace("\n", " ");
    return text;
}

std::vector<MsgSearchHit> SearchMsgs(const std::vector<const MsgOwner *> &owners,
                                     const std::vector<wxString> &labels, const wxString &text,
                                     const MsgTextOf &textOf) {
    std::vector<MsgSearchHit> hits;
    wxString wanted = text.Lower();
    if (wanted.empty()) return hits;
    for (size_t i = 0; i < owners.size(); ++i) {
        std::list<std::unique_ptr<ZynMsg>> msgs;
        loadKeyMsgs(owners[i]->key, msgs, 0);
        for (const auto &msg : msgs) {
            wxString shown = textOf(*msg);
            // Both sides are lowered, so "Hi" matches a text holding "hI"; the whole text, line
            // breaks included, is searched before it is put on one line.
            if (shown.Lower().Find(wanted) == wxNOT_FOUND) continue;
            shown = OneLine(shown);
            wxString when = wxString::FromUTF8(localTimeText(msg->when, "%Y-%m-%d %H:%M:%S"));
            hits.push_back({labels[i], when + "  " + shown});
        }
    }
    return hits;
}
