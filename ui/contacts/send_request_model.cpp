/*
 * Holds the state of one session request and the rules for sending or accepting it, and reaches
 * the network only through ContactRequests. The receive-mode constructor reads the plug-in name,
 * the note and the port from the message text in that order, and checks at once whether the
 * request can be accepted. Send and Accept set seq, waiting and status, and OnSendError ends a
 * wait as timed out.
 */
#include "ui/contacts/send_request_model.h"

#include "core/db_stream.h"
#include "core/gbk_text.h"
#include "core/plugin.h"
#include "core/records.h"
#include "ui/contacts/contact_requests.h"

namespace {

// The widest port in decimal.
constexpr size_t kPortDigits = 5;

}  // namespace

SendRequestModel::SendRequestModel(ContactRequests &requests, const std::string &name,
                                   const ZynContact &contact)
    : requests_(requests), contact_(&contact), sendMode_(true), qid_(contact.qid), name_(name) {}

SendRequestModel::SendRequestModel(ContactRequests &requests, const ZynMsg &msg,
                                   const ZynContact *contact)
    : requests_(requests), contact_(contact), sendMode_(false), qid_(msg.qid) {
    TextInStream(msg.text).readString(name_).readString(note_).readU16(port_);
    status_ = whyNotAccepted();
}

std::string SendRequestModel::displayName() const {
    const Plugin *plugin = findPlugin(name_);
    return plugin ? plugin->displayName : std::string();
}

size_t SendRequestModel::noteLimit() const {
    // Room is kept for the name, the port's digits and three separators or terminating zeros: a
    // 10-byte name takes 18 bytes and leaves kCapacity - 18 for the note, and the limit is 0 when
    // the name alone fills the capacity.
    const size_t taken = name_.size() + kPortDigits + 3;
    return taken < TextOutStream::kCapacity ? TextOutStream::kCapacity - taken : 0;
}

int SendRequestModel::whyNotAccepted() const {
    // Only these kinds answer a request; for any other the link would send nothing.
    const Plugin *plugin = findPlugin(name_);
    if (!plugin || (plugin->type != PLUGIN_NET && plugin->type != PLUGIN_EXE)) return kNoSuchPlugin;
    if (!contact_) return kNotAContact;
    return kNoStatus;
}

void SendRequestModel::Send(const std::string &note) {
    note_ = cutGbk(note, noteLimit());
    status_ = kNoStatus;
    seq_ = requests_.sendPluginRequest(name_, *contact_, note_);
    // A seq of 0 means nothing went out, and that shows as a time-out right away.
    waiting_ = seq_ != 0;
    if (!waiting_) status_ = kTimedOut;
}

bool SendRequestModel::Accept() {
    status_ = whyNotAccepted();
    if (status_ != kNoStatus) return false;
    requests_.acceptPluginRequest(name_, *contact_, port_);
    return true;
}

void SendRequestModel::OnSendError() {
    waiting_ = false;
    status_ = kTimedOut;
}
