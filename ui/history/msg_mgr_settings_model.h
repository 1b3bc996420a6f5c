#pragma once

#include <cstdint>
#include <string>

#include "core/db_stream.h"

// The manager's look, kept in message.cfg in the user folder: the tree's and the list's
// text and background colours (0x00BBGGRR; kDefaultColour leaves the desktop's) and the
// message box's font (face name, height in twips, colour).
class MsgMgrSettings : public DBSerialize {
public:
    static constexpr uint32_t kDefaultColour = 0xFFFFFFFF;
    static constexpr size_t kMaxFaceName = 31;
    static constexpr const char *kFileName = "message.cfg";

    void save(DBOutStream &out) const override;
    // Takes the record only when it is whole: a file cut short (a save that did not end)
    // would otherwise paint black on black in a font of height 0. Anything less leaves
    // the settings as they were.
    void load(DBInStream &in) override;

    uint32_t treeText = kDefaultColour;
    uint32_t treeBack = kDefaultColour;
    uint32_t listText = kDefaultColour;
    uint32_t listBack = kDefaultColour;
    std::string faceName;  // code page 936, at most kMaxFaceName bytes
    uint32_t height = 0;   // twips; 0: the box's own
    uint32_t textColour = 0;
};

// faceName cut to at most kMaxFaceName bytes between whole characters of code page 936.
std::string CutFaceName(const std::string &faceName);
