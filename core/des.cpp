#include "core/des.h"

#include <array>

namespace {

// Tables of FIPS 46, bit positions counted from 1 at the most significant bit.
// clang-format off
constexpr uint8_t kPc1[56] = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18,
                              10, 2,  59, 51, 43, 35, 27, 19, 11, 3,  60, 52, 44, 36,
                              63, 55, 47, 39, 31, 23, 15, 7,  62, 54, 46, 38, 30, 22,
                              14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};

constexpr uint8_t kPc2[48] = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10,
                              23, 19, 12, 4,  26, 8,  16, 7,  27, 20, 13, 2,
                              41, 52, 31, 37, 47, 55, 30, 40, 51, 45, 33, 48,
                              44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};

constexpr uint8_t kRotations[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

constexpr uint8_t kP[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
                            2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};

constexpr uint8_t kSboxes[8][4][16] = {
    {{14, 4, 13, 1, 2, 15, 11, 8, 3, 10, 6, 12, 5, 9, 0, 7},
     {0, 15, 7, 4, 14, 2, 13, 1, 10, 6, 12, 11, 9, 5, 3, 8},
     {4, 1, 14, 8, 13, 6, 2, 11, 15, 12, 9, 7, 3, 10, 5, 0},
     {15, 12, 8, 2, 4, 9, 1, 7, 5, 11, 3, 14, 10, 0, 6, 13}},
    {{15, 1, 8, 14, 6, 11, 3, 4, 9, 7, 2, 13, 12, 0, 5, 10},
     {3, 13, 4, 7, 15, 2, 8, 14, 12, 0, 1, 10, 6, 9, 11, 5},
     {0, 14, 7, 11, 10, 4, 13, 1, 5, 8, 12, 6, 9, 3, 2, 15},
     {13, 8, 10, 1, 3, 15, 4, 2, 11, 6, 7, 12, 0, 5, 14, 9}},
    {{10, 0, 9, 14, 6, 3, 15, 5, 1, 13, 12, 7, 11, 4, 2, 8},
     {13, 7, 0, 9, 3, 4, 6, 10, 2, 8, 5, 14, 12, 11, 15, 1},
     {13, 6, 4, 9, 8, 15, 3, 0, 11, 1, 2, 12, 5, 10, 14, 7},
     {1, 10, 13, 0, 6, 9, 8, 7, 4, 15, 14, 3, 11, 5, 2, 12}},
    {{7, 13, 14, 3, 0, 6, 9, 10, 1, 2, 8, 5, 11, 12, 4, 15},
     {13, 8, 11, 5, 6, 15, 0, 3, 4, 7, 2, 12, 1, 10, 14, 9},
     {10, 6, 9, 0, 12, 11, 7, 13, 15, 1, 3, 14, 5, 2, 8, 4},
     {3, 15, 0, 6, 10, 1, 13, 8, 9, 4, 5, 11, 12, 7, 2, 14}},
    {{2, 12, 4, 1, 7, 10, 11, 6, 8, 5, 3, 15, 13, 0, 14, 9},
     {14, 11, 2, 12, 4, 7, 13, 1, 5, 0, 15, 10, 3, 9, 8, 6},
     {4, 2, 1, 11, 10, 13, 7, 8, 15, 9, 12, 5, 6, 3, 0, 14},
     {11, 8, 12, 7, 1, 14, 2, 13, 6, 15, 0, 9, 10, 4, 5, 3}},
    {{12, 1, 10, 15, 9, 2, 6, 8, 0, 13, 3, 4, 14, 7, 5, 11},
     {10, 15, 4, 2, 7, 12, 9, 5, 6, 1, 13, 14, 0, 11, 3, 8},
     {9, 14, 15, 5, 2, 8, 12, 3, 7, 0, 4, 10, 1, 13, 11, 6},
     {4, 3, 2, 12, 9, 5, 15, 10, 11, 14, 1, 7, 6, 0, 8, 13}},
    {{4, 11, 2, 14, 15, 0, 8, 13, 3, 12, 9, 7, 5, 10, 6, 1},
     {13, 0, 11, 7, 4, 9, 1, 10, 14, 3, 5, 12, 2, 15, 8, 6},
     {1, 4, 11, 13, 12, 3, 7, 14, 10, 15, 6, 8, 0, 5, 9, 2},
     {6, 11, 13, 8, 1, 4, 10, 7, 9, 5, 0, 15, 14, 2, 3, 12}},
    {{13, 2, 8, 4, 6, 15, 11, 1, 10, 9, 3, 14, 5, 0, 12, 7},
     {1, 15, 13, 8, 10, 3, 7, 4, 12, 5, 6, 11, 0, 14, 9, 2},
     {7, 11, 4, 1, 9, 12, 14, 2, 0, 6, 10, 13, 15, 3, 5, 8},
     {2, 1, 14, 7, 4, 10, 8, 13, 15, 12, 9, 0, 3, 5, 6, 11}}};
// clang-format on

// For each S-box, the S-box output already moved to where P puts it, so a round is
// eight look-ups combined. Indexed by a whole byte whose two high bits are ignored,
// so a round takes bytes of the rotated half without masking them.
using SpTable = std::array<std::array<uint32_t, 256>, 8>;

constexpr SpTable buildSpTable() {
    SpTable sp{};
    for (int box = 0; box < 8; ++box) {
        for (int index = 0; index < 256; ++index) {
            int in = index & 0x3F;
            int row = (in >> 4 & 2) | (in & 1);
            int col = in >> 1 & 0xF;
            uint32_t out = kSboxes[box][row][col];
            // S-box output bits sit at positions 4*box+1 .. 4*box+4 before P.
            uint32_t beforeP = out << (28 - 4 * box);
            uint32_t afterP = 0;
            for (int i = 0; i < 32; ++i) {
                if (beforeP >> (32 - kP[i]) & 1) afterP |= 1u << (31 - i);
            }
            sp[box][index] = afterP;
        }
    }
    return sp;
}

constexpr SpTable kSp = buildSpTable();

// The expansion E makes group j of bits 4j .. 4j+5 of a half (1-based, wrapping
// around), i.e. the low six bits of the half rotated left by 4j+5. Rotating once
// by 5 puts groups 0, 6, 4, 2 in the low six bits of its four bytes, and once by 9
// does the same for groups 1, 7, 5, 3; each round key is kept in that layout.
constexpr int kEvenGroupByte[4] = {0, 6, 4, 2};
constexpr int kOddGroupByte[4] = {1, 7, 5, 3};

struct RoundKey {
    uint32_t evenGroups;
    uint32_t oddGroups;
};

struct CipherState {
    bool initialised = false;
    RoundKey rounds[16] = {};
};

CipherState state;

uint32_t rotl(uint32_t v, int n) {
    return v << n | v >> (32 - n);
}

void setRoundKey(int round, const uint8_t groups[8]) {
    RoundKey &key = state.rounds[round];
    key = {};
    for (int b = 0; b < 4; ++b) {
        key.evenGroups |= uint32_t{groups[kEvenGroupByte[b]] & 0x3Fu} << (8 * b);
        key.oddGroups |= uint32_t{groups[kOddGroupByte[b]] & 0x3Fu} << (8 * b);
    }
}

inline uint32_t roundFunction(uint32_t half, const RoundKey &key) {
    uint32_t even = rotl(half, 5) ^ key.evenGroups;
    uint32_t odd = rotl(half, 9) ^ key.oddGroups;
    // The look-ups fill disjoint bits, so OR, XOR and + agree. Mixing them keeps the
    // compiler from turning the balanced tree into one chain of eight ORs: the rounds
    // depend on each other, so each round's latency is what counts.
    uint32_t a = kSp[0][even & 0xFF] | kSp[6][even >> 8 & 0xFF];
    uint32_t b = kSp[4][even >> 16 & 0xFF] | kSp[2][even >> 24];
    uint32_t c = kSp[1][odd & 0xFF] | kSp[7][odd >> 8 & 0xFF];
    uint32_t d = kSp[5][odd >> 16 & 0xFF] | kSp[3][odd >> 24];
    return (a ^ b) + (c ^ d);
}

uint32_t loadBigEndian(const uint8_t *p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

void storeBigEndian(uint8_t *p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

}  // namespace

int desInit(int mode) {
    if (mode != 0) return -1;
    if (state.initialised) return 0;
    state = {};
    state.initialised = true;
    return 0;
}

void desFree() {
    state = {};
}

void desSetKey(const uint8_t *key) {
    uint64_t k = 0;
    for (int i = 0; i < 8; ++i) k = k << 8 | key[i];
    uint32_t c = 0, d = 0;
    for (int i = 0; i < 28; ++i) {
        c = c << 1 | static_cast<uint32_t>(k >> (64 - kPc1[i]) & 1);
        d = d << 1 | static_cast<uint32_t>(k >> (64 - kPc1[28 + i]) & 1);
    }
    for (int round = 0; round < 16; ++round) {
        for (int r = 0; r < kRotations[round]; ++r) {
            c = (c << 1 | c >> 27) & 0x0FFFFFFF;
            d = (d << 1 | d >> 27) & 0x0FFFFFFF;
        }
        uint64_t cd = uint64_t{c} << 28 | d;
        uint8_t groups[8] = {};
        for (int i = 0; i < 48; ++i) {
            uint8_t bit = static_cast<uint8_t>(cd >> (56 - kPc2[i]) & 1);
            groups[i / 6] = static_cast<uint8_t>(groups[i / 6] << 1 | bit);
        }
        setRoundKey(round, groups);
    }
}

void desSetPasswordKey(const char *password) {
    uint8_t key[8] = {};
    for (int i = 0; i < 8 && password[i] != '\0'; ++i) key[i] = static_cast<uint8_t>(password[i]);
    desSetKey(key);
}

// Standard Feistel rounds without exchanging the halves between them; the output
// takes the halves exchanged, as DES's pre-output does.
void desEncrypt(uint8_t *block) {
    uint32_t left = loadBigEndian(block);
    uint32_t right = loadBigEndian(block + 4);
    for (int round = 0; round < 16; round += 2) {
        left ^= roundFunction(right, state.rounds[round]);
        right ^= roundFunction(left, state.rounds[round + 1]);
    }
    storeBigEndian(block, right);
    storeBigEndian(block + 4, left);
}

void desDecrypt(uint8_t *block) {
    uint32_t a = loadBigEndian(block + 4);
    uint32_t b = loadBigEndian(block);
    for (int round = 15; round > 0; round -= 2) {
        b ^= roundFunction(a, state.rounds[round]);
        a ^= roundFunction(b, state.rounds[round - 1]);
    }
    storeBigEndian(block, a);
    storeBigEndian(block + 4, b);
}
