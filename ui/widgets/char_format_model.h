#pragma once

#include <wx/string.h>

#include <cstdint>
#include <optional>

// A character format as the text controls and the format bar exchange it: which
// members are set (mask), the effects, the height in twips (1/20 point), the colour as
// 0x00BBGGRR, the character set and the face name.
constexpr uint32_t CFM_BOLD = 0x00000001;
constexpr uint32_t CFM_ITALIC = 0x00000002;
constexpr uint32_t CFM_UNDERLINE = 0x00000004;
constexpr uint32_t CFM_CHARSET = 0x08000000;
constexpr uint32_t CFM_FACE = 0x20000000;
constexpr uint32_t CFM_COLOR = 0x40000000;
constexpr uint32_t CFM_SIZE = 0x80000000;
constexpr uint32_t CFM_EFFECTS_SIZE_FACE_COLOR =
    CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_SIZE | CFM_FACE | CFM_COLOR;

constexpr uint32_t CFE_BOLD = 0x00000001;
constexpr uint32_t CFE_ITALIC = 0x00000002;
constexpr uint32_t CFE_UNDERLINE = 0x00000004;
constexpr uint32_t CFE_AUTOCOLOR = 0x40000000;

constexpr uint8_t DEFAULT_CHARSET = 1;
constexpr int kFaceNameBytes = 31;

struct CharFormat {
    uint32_t mask = 0;
    uint32_t effects = 0;
    int32_t height = 0;  // twips
    uint32_t color = 0;  // 0x00BBGGRR
    uint8_t charSet = DEFAULT_CHARSET;
    uint8_t pitchAndFamily = 0;
    wxString faceName;

    bool operator==(const CharFormat &) const = default;
};

// The members of change that its mask names, written over format.
void mergeFormat(CharFormat &format, const CharFormat &change);

// A message's font style bits: 1 bold, 2 italic, 4 underline.
uint32_t effectsFromStyle(uint8_t fontStyle);
uint8_t styleFromEffects(uint32_t effects);

// The font of a message body: none when the message names no font (size 0 or no
// face), so the body keeps the format where it goes.
std::optional<CharFormat> msgBodyFormat(const wxString &faceName, uint8_t fontSize,
                                        uint32_t fontColor, uint8_t fontStyle);

// The font fields a message takes from the input box's format: the size in whole
// points, rounded to the nearest.
struct MsgFont {
    wxString faceName;
    uint8_t size;
    uint32_t color;
    uint8_t style;
};
MsgFont msgFontOf(const CharFormat &format);

// What the font dialog's answer makes of the format: the face, the colour, the size
// (tenths of a point), bold only for a weight of exactly 700, italic and underline.
struct FontDialogAnswer {
    wxString faceName;
    int tenthsOfPoint;
    int weight;
    bool italic;
    bool underline;
    uint32_t color;
};
void applyFontDialogAnswer(CharFormat &format, const FontDialogAnswer &answer);

// The colour menu: 16 colours of the default palette and the window text colour.
constexpr int ID_COLOR_FIRST = 1000;
constexpr int ID_COLOR_AUTO = 1016;
uint32_t colorMenuColor(int commandId, uint32_t windowText);

// Font sizes as the size box shows them: twips to points ("12", "10.5"), the point
// text back to twips, whatever the locale's decimal mark.
wxString formatSize(int twips);
constexpr int kSizeEmpty = -1;
constexpr int kSizeInvalid = -2;
// kSizeEmpty for a blank text, kSizeInvalid for anything but one decimal number
// between blanks; 0 for a negative number; otherwise points * 20, cut.
int parseSize(const wxString &text);
// Sizes the bar sends: 1 to 1638 points.
bool isApplicableSize(int twips);
constexpr int kStandardSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
