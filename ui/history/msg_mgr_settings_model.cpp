/*
 * Writes and reads the manager's look in a fixed order: four colours, the face name, then the
 * height and the text colour. load reads into a temporary in that same order and copies it over
 * only when every part was read.
 */
#include "ui/history/msg_mgr_settings_model.h"

#include "core/gbk_text.h"

void MsgMgrSettings::save(DBOutStream &out) const {
    out.writeU32(treeText).writeU32(treeBack).writeU32(listText).writeU32(listBack);
    out.writeString(CutFaceName(faceName));
    out.writeU32(height).writeU32(textColour);
}

void MsgMgrSettings::load(DBInStream &in) {
    constexpr size_t kColours = 4 * 4;
    constexpr size_t kFontNumbers = 2 * 4;
    if (in.remaining() < kColours) return;
    MsgMgrSettings read;
    in.readU32(read.treeText).readU32(read.treeBack).readU32(read.listText).readU32(read.listBack);
    size_t before = in.remaining();
    in.readString(read.faceName);
    // A text taken whole is its 2-byte length, at least its zero byte, and its bytes.
    bool faceTaken = before - in.remaining() >= 3;
    if (!faceTaken || in.remaining() < kFontNumbers) return;
    in.readU32(read.height).readU32(read.textColour);
    // The face name is cut again on load, so a longer stored name cannot exceed kMaxFaceName.
    read.faceName = CutFaceName(read.faceName);
    *this = read;
}

std::string CutFaceName(const std::string &faceName) {
    return cutGbk(faceName, MsgMgrSettings::kMaxFaceName);
}
