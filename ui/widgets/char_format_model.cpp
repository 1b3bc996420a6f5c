/*
 * Converts between CharFormat (a mask, effect bits, a height in twips) and the program's message
 * font settings and font-dialog answers, and reads and writes size text. Heights are twentieths of
 * a point throughout: 10 pt is 200. parseSize reads the text in a fixed format with "." as the
 * decimal mark, and formatSize rounds to half points.
 */
#include "ui/widgets/char_format_model.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

void mergeFormat(CharFormat &format, const CharFormat &change) {
    // Only fields whose bits are in change.mask are copied, and the effect bits one by one: bold
    // in format plus a change masking bold and italic with only italic set gives italic alone. A
    // colour change brings its autocolour effect with it.
    constexpr uint32_t effectBits = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE;
    uint32_t changed = change.mask & effectBits;
    format.effects = (format.effects & ~changed) | (change.effects & changed);
    if (change.mask & CFM_COLOR) {
        format.color = change.color;
        format.effects = (format.effects & ~CFE_AUTOCOLOR) | (change.effects & CFE_AUTOCOLOR);
    }
    if (change.mask & CFM_SIZE) format.height = change.height;
    if (change.mask & CFM_FACE) {
        format.faceName = change.faceName;
        format.pitchAndFamily = change.pitchAndFamily;
    }
    if (change.mask & CFM_CHARSET) format.charSet = change.charSet;
    format.mask |= change.mask;
}

uint32_t effectsFromStyle(uint8_t fontStyle) {
    // Style bits: 1 bold, 2 italic, 4 underline; styleFromEffects maps back.
    uint32_t effects = 0;
    if (fontStyle & 1) effects |= CFE_BOLD;
    if (fontStyle & 2) effects |= CFE_ITALIC;
    if (fontStyle & 4) effects |= CFE_UNDERLINE;
    return effects;
}

uint8_t styleFromEffects(uint32_t effects) {
    return static_cast<uint8_t>(((effects & CFE_BOLD) ? 1 : 0) | ((effects & CFE_ITALIC) ? 2 : 0) |
                                ((effects & CFE_UNDERLINE) ? 4 : 0));
}

std::optional<CharFormat> msgBodyFormat(const wxString &faceName, uint8_t fontSize,
                                        uint32_t fontColor, uint8_t fontStyle) {
    // A size of 0 or an empty face means no format is set.
    if (fontSize == 0 || faceName.empty()) return std::nullopt;
    CharFormat format;
    format.mask = CFM_EFFECTS_SIZE_FACE_COLOR;
    format.faceName = faceName;
    format.height = fontSize * 20;
    format.color = fontColor;
    format.effects = effectsFromStyle(fontStyle);
    return format;
}

MsgFont msgFontOf(const CharFormat &format) {
    // Adds 5 twips before dividing, so 214 twips gives 10 pt and 215 gives 11.
    return {format.faceName, static_cast<uint8_t>((format.height + 5) / 20), format.color,
            styleFromEffects(format.effects)};
}

void applyFontDialogAnswer(CharFormat &format, const FontDialogAnswer &answer) {
    format.faceName = answer.faceName;
    format.color = answer.color;
    // Tenths of a point times 2 gives twips: 120 gives 240. Only a weight of exactly 700 counts as
    // bold.
    format.height = answer.tenthsOfPoint * 2;
    format.effects = (answer.weight == 700 ? CFE_BOLD : 0) | (answer.italic ? CFE_ITALIC : 0) |
                     (answer.underline ? CFE_UNDERLINE : 0);
    format.mask |= CFM_EFFECTS_SIZE_FACE_COLOR;
}

uint32_t colorMenuColor(int commandId, uint32_t windowText) {
    // The default palette's entries 0-6, 12, 7 and 13-19, as 0x00BBGGRR.
    static const uint32_t palette[16] = {
        0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080,
        0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
    };
    int k = commandId - ID_COLOR_FIRST;
    // Command ids outside the 16 colour entries give the window text colour.
    if (k < 0 || k >= 16) return windowText;
    return palette[k];
}

wxString formatSize(int twips) {
    if (twips < 0) return wxString();
    // Rounds to half points: 230 twips gives 23 half points, shown as "11.5"; 240 gives "12". A
    // negative size gives empty text.
    long halfPoints = (twips + 5) / 10;
    if (halfPoints % 2 == 0) return wxString::Format("%ld", halfPoints / 2);
    return wxString::Format("%ld.5", halfPoints / 2);
}

namespace {

bool isBlank(wxUniChar c) {
    return c == ' ' || c == '\t';
}

bool isDigit(wxUniChar c) {
    return c >= '0' && c <= '9';
}

}  // namespace

int parseSize(const wxString &text) {
    size_t i = 0;
    const size_t n = text.length();
    while (i < n && isBlank(text[i])) ++i;
    // Blank or empty text is kSizeEmpty, kept apart from invalid text.
    if (i == n) return kSizeEmpty;
    // A decimal number with "." as its mark, read by hand so the locale plays no part.
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
    double value = 0;
    bool digits = false;
    while (i < n && isDigit(text[i])) {
        value = value * 10 + (text[i++].GetValue() - '0');
        digits = true;
    }
    if (i < n && text[i] == '.') {
        ++i;
        double scale = 0.1;
        while (i < n && isDigit(text[i])) {
            value += scale * (text[i++].GetValue() - '0');
            scale /= 10;
            digits = true;
        }
    }
    if (!digits) return kSizeInvalid;
    // The exponent is taken only when digits follow; otherwise the "e" remains and the text is
    // invalid. It is capped at 400, so a huge power overflows into the 1e9 clamp below.
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        bool expNegative = false;
        if (j < n && (text[j] == '+' || text[j] == '-')) expNegative = text[j++] == '-';
        if (j < n && isDigit(text[j])) {
            int exponent = 0;
            while (j < n && isDigit(text[j])) {
                exponent =
                    std::min(exponent * 10 + static_cast<int>(text[j++].GetValue() - '0'), 400);
            }
            value *= std::pow(10.0, expNegative ? -exponent : exponent);
            i = j;
        }
    }
    while (i < n && isBlank(text[i])) ++i;
    if (i != n) return kSizeInvalid;
    // Any negative size becomes 0; "-0" is 0 as well.
    if (negative && value > 0) return 0;
    double twips = value * 20;
    // Far beyond any size: a value any caller refuses.
    if (twips > 1e9) return 1000000000;
    // 9.99 * 20 is 199.8, cut to 199; a tiny epsilon keeps 10.15 * 20 at 203.
    return static_cast<int>(twips + 1e-9);
}

bool isApplicableSize(int twips) {
    // From 1 pt to 1638 pt.
    return twips >= 20 && twips <= 32760;
}
