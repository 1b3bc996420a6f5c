// Arbitrary bytes as the message manager's settings file (message.cfg), read the way
// the manager reads it. A record is taken whole or not at all; what is taken holds a
// face name the font box can show, and saves and loads back to itself.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/db_stream.h"
#include "core/gbk_text.h"
#include "tests/fuzz/fuzz_check.h"
#include "ui/history/msg_mgr_settings_model.h"

namespace {

bool same(const MsgMgrSettings &a, const MsgMgrSettings &b) {
    return a.treeText == b.treeText && a.treeBack == b.treeBack && a.listText == b.listText &&
           a.listBack == b.listBack && a.faceName == b.faceName && a.height == b.height &&
           a.textColour == b.textColour;
}

// Values no record of the fuzzer's is likely to hold all at once.
MsgMgrSettings marked() {
    MsgMgrSettings settings;
    settings.treeText = settings.treeBack = settings.listText = settings.listBack = 0x5A5A5A5A;
    settings.faceName = "unread";
    settings.height = settings.textColour = 0xA5A5A5A5;
    return settings;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // The manager reads at most one record's worth of the file.
    DBInStream in(data, std::min(size, DBOutStream::kCapacity));
    MsgMgrSettings settings = marked();
    settings.load(in);
    if (same(settings, marked())) return 0;

    // Taken: a record of four colours, the face name and two numbers.
    check(size >= 4 * 4 + 3 + 2 * 4);
    check(settings.faceName.size() <= MsgMgrSettings::kMaxFaceName);
    check(cutGbk(settings.faceName, MsgMgrSettings::kMaxFaceName) == settings.faceName);

    DBOutStream out;
    settings.save(out);
    DBInStream back(out.data(), out.size());
    MsgMgrSettings again = marked();
    again.load(back);
    check(same(again, settings));
    return 0;
}
