// Arbitrary text of a received session request (plug-in name, note, port) in the
// session-request window's model. Input: byte 0 bit 0 says whether the sender is a
// stored contact; the rest is the message's text as it came. The request is accepted
// exactly when a session or program plug-in of its name can answer a known contact;
// a request sent back under that name keeps a note that leaves its port readable.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "core/db_stream.h"
#include "core/gbk_text.h"
#include "core/plugin.h"
#include "core/records.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/ui/contacts/fake_contact_requests.h"
#include "ui/contacts/send_request_model.h"

namespace {

void registerOnce() {
    static const bool registered = [] {
        const struct {
            Plugin *plugin;
            const char *name;
        } plugins[] = {
            {new NetPlugin, "chess"}, {new ExePlugin, "paint"}, {new ToolPlugin, "clock"}};
        for (const auto &each : plugins) {
            each.plugin->name = each.name;
            each.plugin->displayName = each.name;
            registerPlugin(each.plugin);
        }
        return true;
    }();
    (void)registered;
}

bool holdsSeparator(const std::string &field) {
    return field.find(static_cast<char>(TextOutStream::kSeparator)) != std::string::npos ||
           field.find('\0') != std::string::npos;
}

// The request sent back under the received name, with a note longer than any limit.
void checkSentBack(const SendRequestModel &received, const ZynContact &contact) {
    const std::string &name = received.name();
    std::string note = received.note() + name;
    if (note.empty()) note = "n";
    while (note.size() < TextOutStream::kCapacity + 100) note += note;

    FakeContactRequests requests;
    SendRequestModel model(requests, name, contact);
    model.Send(note);
    check(model.note().size() <= model.noteLimit());
    check(model.note() == cutGbk(note, model.noteLimit()));
    check(requests.sent.size() == 1 && requests.sent[0].text == name + "|" + model.note());

    // Whenever the name leaves room for a port at all, the port arrives whole.
    constexpr size_t kSeparatorsAndPort = 3 + 5;
    if (name.size() + kSeparatorsAndPort > TextOutStream::kCapacity) return;
    TextOutStream form;
    form.writeString(name).writeString(model.note()).writeU32(65535);
    std::string nameRead, noteRead;
    uint16_t port = 0;
    TextInStream(form.text()).readString(nameRead).readString(noteRead).readU16(port);
    check(nameRead == name && noteRead == model.note() && port == 65535);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    registerOnce();
    ZynContact contact;
    contact.qid = QID(10002);
    ZynMsg msg;
    msg.type = MSG_SESSION_REQUEST;
    msg.flags = MSG_FLAG_INCOMING;
    msg.qid = contact.qid;
    msg.decodeText(std::string_view(reinterpret_cast<const char *>(data + 1), size - 1));

    FakeContactRequests requests;
    SendRequestModel model(requests, msg, (data[0] & 1) ? &contact : nullptr);
    check(!model.sendMode() && !model.waiting());
    check(!holdsSeparator(model.name()) && !holdsSeparator(model.note()));
    check(model.noteLimit() <= TextOutStream::kCapacity);

    const Plugin *plugin = findPlugin(model.name());
    const bool answers =
        plugin && (plugin->type == PLUGIN_NET || plugin->type == PLUGIN_EXE) && (data[0] & 1);
    check(model.displayName() == (plugin ? plugin->displayName : std::string()));
    check(model.sendEnabled() == answers);
    check(model.Accept() == answers);
    if (answers) {
        check(requests.sent.size() == 1 && requests.sent[0].what == "plugin accept" &&
              requests.sent[0].text == model.name() && requests.sent[0].port == model.port());
    } else {
        check(requests.sent.empty());
    }
    checkSentBack(model, contact);
    return 0;
}
