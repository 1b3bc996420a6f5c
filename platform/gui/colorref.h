#pragma once

#include <wx/colour.h>

#include <cstdint>

// Colours travel in records and settings as 0x00BBGGRR values.
using COLORREF = uint32_t;

constexpr COLORREF makeColorRef(uint8_t red, uint8_t green, uint8_t blue) {
    return static_cast<COLORREF>(red) | static_cast<COLORREF>(green) << 8 |
           static_cast<COLORREF>(blue) << 16;
}

constexpr uint8_t colorRefRed(COLORREF c) {
    return static_cast<uint8_t>(c & 0xFF);
}
constexpr uint8_t colorRefGreen(COLORREF c) {
    return static_cast<uint8_t>((c >> 8) & 0xFF);
}
constexpr uint8_t colorRefBlue(COLORREF c) {
    return static_cast<uint8_t>((c >> 16) & 0xFF);
}

// The top byte carries no colour and is ignored.
inline wxColour colourFromRef(COLORREF c) {
    return wxColour(colorRefRed(c), colorRefGreen(c), colorRefBlue(c));
}

inline COLORREF colourToRef(const wxColour &colour) {
    return makeColorRef(colour.Red(), colour.Green(), colour.Blue());
}
