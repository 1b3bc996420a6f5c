/*
 * Checks the block cipher reached through desSetKey, desEncrypt and desDecrypt, and the packet
 * encryption built on it. The cipher leaves out the DES initial permutation, so standardEncrypt
 * and standardDecrypt wrap it in ip and ipInverse before comparing with published vectors. Blocks
 * move between uint64_t and 8-byte arrays in big-endian order. The key is never passed to
 * desEncrypt, so each test sets it first, and the Des fixture pairs desInit(0) with desFree(). The
 * UdpEncrypt tests check that UdpOutPacket::encrypt pads the body behind the 20-byte header to
 * 8-byte blocks, encrypts each block alone and fills the check code from one random draw.
 */
#include "core/des.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <vector>

#include "core/packet.h"
#include "core/random.h"

namespace {

using Block = std::array<uint8_t, 8>;
using Bytes = std::vector<uint8_t>;

// The initial permutation of standard DES, which our cipher leaves out.
constexpr int kIp[64] = {58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
                         62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
                         57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
                         61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};

// Output bit i, counted from the most significant end starting at 0, is the input bit that kIp[i]
// names. Table entries count from 1 at the most significant end, so shifting right by 64 - kIp[i]
// brings that bit to position 0.
uint64_t ip(uint64_t x) {
    uint64_t y = 0;
    for (int i = 0; i < 64; ++i) y |= (x >> (64 - kIp[i]) & 1) << (63 - i);
    return y;
}

// Runs the same mapping backwards: output bit 63 - i is written to the input position that kIp[i]
// names. So ipInverse(ip(x)) == x for any x, provided kIp holds each of 1..64 once.
uint64_t ipInverse(uint64_t y) {
    uint64_t x = 0;
    for (int i = 0; i < 64; ++i) x |= (y >> (63 - i) & 1) << (64 - kIp[i]);
    return x;
}

// The most significant byte goes to b[0], so 0x0123456789ABCDEF becomes {0x01, 0x23, ..., 0xEF}.
// That is the byte order in which the vectors below are written.
Block toBlock(uint64_t v) {
    Block b;
    for (int i = 0; i < 8; ++i) b[i] = static_cast<uint8_t>(v >> (56 - 8 * i));
    return b;
}

// Inverse of toBlock: each byte is shifted in below the earlier ones, so b[0] ends up as the top
// byte.
uint64_t fromBlock(const Block &b) {
    uint64_t v = 0;
    for (uint8_t byte : b) v = v << 8 | byte;
    return v;
}

// The key reaches desSetKey in the same big-endian order, so 0x133457799BBCDFF1 arrives as the
// bytes 0x13, 0x34, 0x57, ...
void setKey(uint64_t key) {
    desSetKey(toBlock(key).data());
}

// Standard DES through our cipher: IP^-1(desEncrypt(IP(x))).
uint64_t standardEncrypt(uint64_t plain) {
    Block b = toBlock(ip(plain));
    desEncrypt(b.data());
    return ipInverse(fromBlock(b));
}

uint64_t standardDecrypt(uint64_t cipher) {
    // Decryption is wrapped the same way, because standard DES also applies IP to the ciphertext
    // before its rounds and IP^-1 after them.
    Block b = toBlock(ip(cipher));
    desDecrypt(b.data());
    return ipInverse(fromBlock(b));
}

// Each test in this fixture needs desInit(0) to succeed before any key is set. TearDown runs
// desFree even when a failed ASSERT ends the test early.
class Des : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(desInit(0), 0); }
    void TearDown() override { desFree(); }
};

// Published vectors: the textbook example, FIPS 81's "Now is t", the variable
// plaintext/key and substitution-table tests of NIST SP 800-17 (the latter make every
// S-box entry matter).
TEST_F(Des, PublishedVectorsHoldThroughTheInitialPermutation) {
    const struct {
        uint64_t key, plain, cipher;
    } vectors[] = {
        {0x133457799BBCDFF1, 0x0123456789ABCDEF, 0x85E813540F0AB405},
        {0x0123456789ABCDEF, 0x4E6F772069732074, 0x3FA40E8A984D4815},
        {0x0101010101010101, 0x8000000000000000, 0x95F8A5E5DD31D900},
        {0x8001010101010101, 0x0000000000000000, 0x95A8D72813DAA94D},
        {0x0101010101010101, 0x0000000000000000, 0x8CA64DE9C1B123A7},
        {0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF, 0x7359B2163E4EDC58},
        {0x7CA110454A1A6E57, 0x01A1D6D039776742, 0x690F5B0D9A26939B},
        {0x0131D9619DC1376E, 0x5CD54CA83DEF57DA, 0x7A389D10354BD271},
        {0x07A1133E4A0B2686, 0x0248D43806F67172, 0x868EBB51CAB4599A},
        {0x3849674C2602319E, 0x51454B582DDF440A, 0x7178876E01F19B2A},
        {0x04B915BA43FEB5B6, 0x42FD443059577FA2, 0xAF37FB421F8C4095},
        {0x0113B970FD34F2CE, 0x059B5E0851CF143A, 0x86A560F10EC6D85B},
        {0x0170F175468FB5E6, 0x0756D8E0774761D2, 0x0CD3DA020021DC09},
        {0x43297FAD38E373FE, 0x762514B829BF486A, 0xEA676B2CB7DB2B7A},
        {0x07A7137045DA2A16, 0x3BDD119049372802, 0xDFD64A815CAF1A0F},
        {0x04689104C2FD3B2F, 0x26955F6835AF609A, 0x5C513C9C4886C088},
        {0x37D06BB516CB7546, 0x164D5E404F275232, 0x0A2AEEAE3FF4AB77},
        {0x1F08260D1AC2465E, 0x6B056E18759F5CCA, 0xEF1BF03E5DFA575A},
        {0x584023641ABA6176, 0x004BD6EF09176062, 0x88BF0DB6D70DEE56},
        {0x025816164629B007, 0x480D39006EE762F2, 0xA1F9915541020B56},
        {0x49793EBC79B3258F, 0x437540C8698F3CFA, 0x6FBF1CAFCFFD0556},
        {0x4FB05E1515AB73A7, 0x072D43A077075292, 0x2F22E49BAB7CA1AC},
        {0x49E95D6D4CA229BF, 0x02FE55778117F12A, 0x5A6B612CC26CCE4A},
        {0x018310DC409B26D6, 0x1D9D5C5018F728C2, 0x5F4C038ED12B2E41},
        {0x1C587F1C13924FEF, 0x305532286D6F295A, 0x63FAC0D034D9F793},
    };
    // The key is set again for every vector, so no vector depends on the one before it. Each
    // vector is checked in both directions, and the trace prints the key and plaintext in hex with
    // any failure.
    for (const auto &v : vectors) {
        SCOPED_TRACE(testing::Message() << std::hex << "key " << v.key << " plain " << v.plain);
        setKey(v.key);
        EXPECT_EQ(standardEncrypt(v.plain), v.cipher);
        EXPECT_EQ(standardDecrypt(v.cipher), v.plain);
    }
}

TEST_F(Des, DecryptUndoesEncryptForRandomBlocksAndKeys) {
    // The fixed seed makes the 2000 keys and blocks the same on every run, so a failing round can
    // be reproduced.
    std::mt19937_64 gen(20240611);
    for (int i = 0; i < 2000; ++i) {
        setKey(gen());
        Block plain = toBlock(gen());
        Block b = plain;
        desEncrypt(b.data());
        // Guards against a cipher that leaves the block unchanged; for a random key and block, an
        // unchanged output has odds of about 2^-64 per round.
        EXPECT_NE(b, plain);
        desDecrypt(b.data());
        ASSERT_EQ(b, plain) << "round " << i;
    }
}

// XOR with 0x0101010101010101 flips bit 0 of each of the eight key bytes. These are the DES parity
// bits, so the ciphertext must not change.
TEST_F(Des, LowestBitOfEachKeyByteIsUnused) {
    std::mt19937_64 gen(7);
    for (int i = 0; i < 100; ++i) {
        uint64_t key = gen(), plain = gen();
        setKey(key);
        uint64_t expected = standardEncrypt(plain);
        setKey(key ^ 0x0101010101010101);
        ASSERT_EQ(standardEncrypt(plain), expected);
    }
}

TEST_F(Des, PasswordKeyIsItsFirstEightBytesZeroPadded) {
    const struct {
        const char *password;
        Block key;
    } cases[] = {
        {"", {0, 0, 0, 0, 0, 0, 0, 0}},
        {"abc", {'a', 'b', 'c', 0, 0, 0, 0, 0}},
        {"12345678", {'1', '2', '3', '4', '5', '6', '7', '8'}},
        {"longpassword", {'l', 'o', 'n', 'g', 'p', 'a', 's', 's'}},
    };
    std::mt19937_64 gen(3);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.password);
        // Both blocks start as the same random value. desSetPasswordKey and desSetKey each replace
        // the key, so each encryption uses the key set just before it, and equal outputs mean
        // equal keys.
        Block viaPassword = toBlock(gen()), viaKey = viaPassword;
        desSetPasswordKey(c.password);
        desEncrypt(viaPassword.data());
        desSetKey(c.key.data());
        desEncrypt(viaKey.data());
        EXPECT_EQ(viaPassword, viaKey);
    }
}

// Runs outside the fixture. Mode 2 is refused with -1. A second desInit(0) after a key was set
// still returns 0, and the textbook vector still encrypts correctly, so re-initialising keeps the
// key.
TEST(DesInit, OnlyModeZeroIsAcceptedAndASecondCallKeepsTheKey) {
    EXPECT_EQ(desInit(2), -1);
    ASSERT_EQ(desInit(0), 0);
    setKey(0x133457799BBCDFF1);
    EXPECT_EQ(desInit(0), 0);
    EXPECT_EQ(standardEncrypt(0x0123456789ABCDEF), 0x85E813540F0AB405u);
    desFree();
}

// Scripted generator: always returns the same value and counts the draws.
class FixedRandom : public Random {
public:
    explicit FixedRandom(int value) : value_(value) {}
    // Counts every call so that tests can assert how many random values encrypt consumed; zero or
    // one in the cases below.
    int next() override {
        ++draws;
        return value_;
    }
    int draws = 0;

private:
    int value_;
};

// Every test here sets the password key "secret" right after desInit. decryptedBody therefore
// undoes encrypt with the same key.
class UdpEncrypt : public Des {
protected:
    void SetUp() override {
        Des::SetUp();
        desSetPasswordKey("secret");
    }

    // A request with the client header (check code 0) and the given body.
    static UdpOutPacket request(const Bytes &body) {
        UdpOutPacket p;
        p.writeU16(1).writeU32(0).writeU32(123456).writeU32(0xABCDEF).writeU16(0x0402);
        // The header is 2+4+4+4+2+2+2 = 20 bytes. The final zero U16 takes bytes 18 and 19, where
        // encrypt writes the chosen index and the body byte found at that index.
        p.writeU16(77).writeU16(0);
        p.writeData(body.data(), body.size());
        return p;
    }

    static Bytes bytesOf(const Packet &p) {
        return Bytes(p.getData(), p.getData() + p.getLength());
    }

    // What a server does: decrypt every block behind the header.
    static Bytes decryptedBody(const Packet &p) {
        // Only whole 8-byte blocks are decrypted, and a trailing partial block would stay as it
        // is. The packets here were padded by encrypt, so none is left over.
        Bytes body(p.getData() + UdpOutPacket::kHeaderSize, p.getData() + p.getLength());
        for (size_t off = 0; off + 8 <= body.size(); off += 8) desDecrypt(body.data() + off);
        return body;
    }
};

// One body byte is padded to one block, giving 20 + 8 = 28 bytes. With a length of 1, any random
// value gives index 0 (0xFF mod 1 = 0), so byte 19 holds the plain byte 0xC8.
TEST_F(UdpEncrypt, OneByteBodyBecomesOneBlockWithIndexZero) {
    FixedRandom rng(0x7FFF);
    UdpOutPacket p = request({0xC8});
    ASSERT_TRUE(p.encrypt(rng));
    ASSERT_EQ(p.getLength(), 28u);
    EXPECT_EQ(p.getData()[18], 0);
    EXPECT_EQ(p.getData()[19], 0xC8);
    EXPECT_EQ(decryptedBody(p), Bytes({0xC8, 0, 0, 0, 0, 0, 0, 0}));
}

// With no body there is nothing to pad or encrypt. encrypt still returns true, the packet stays
// byte-for-byte the same and no random value is drawn.
TEST_F(UdpEncrypt, EmptyBodyKeepsCheckCodeZeroAndDrawsNothing) {
    FixedRandom rng(5);
    UdpOutPacket p = request({});
    Bytes before = bytesOf(p);
    ASSERT_TRUE(p.encrypt(rng));
    EXPECT_EQ(bytesOf(p), before);
    EXPECT_EQ(rng.draws, 0);
}

// The index is (random & 0xFF) mod body length. For example, 0x010D keeps 0x0D = 13, and 13 mod 10
// = 3. 0x0100 drops its high byte and gives 0. 0x0107 gives 7 mod 8 = 7.
TEST_F(UdpEncrypt, CheckCodeIndexComesFromTheLowByteOfTheRandomValue) {
    const struct {
        int random;
        size_t bodyLength;
        uint8_t index;
    } cases[] = {
        {0x010D, 10, 3},     // 0x0D mod 10
        {0x7FFF, 300, 255},  // 0xFF: never beyond byte 255 however long the body
        {0x0100, 16, 0},
        {0x0107, 8, 7},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bodyLength);
        Bytes body(c.bodyLength);
        // i * 7 + 1 is distinct for each i within 256 positions, because 7 is odd. So the byte
        // copied into byte 19 shows which index encrypt really used.
        for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<uint8_t>(i * 7 + 1);
        FixedRandom rng(c.random);
        UdpOutPacket p = request(body);
        Bytes original = bytesOf(p);
        ASSERT_TRUE(p.encrypt(rng));
        EXPECT_EQ(rng.draws, 1);
        EXPECT_EQ(p.getData()[18], c.index);
        EXPECT_EQ(p.getData()[19], body[c.index]);
        Bytes padded = body;
        // The expected body is zero-padded up to a multiple of 8: a length of 10 becomes 16, 300
        // becomes 304, and 8 and 16 stay as they are.
        padded.resize((body.size() + 7) / 8 * 8, 0);
        EXPECT_EQ(decryptedBody(p), padded);
        // Only the check-code field of the header changes.
        EXPECT_EQ(Bytes(p.getData(), p.getData() + 18),
                  Bytes(original.begin(), original.begin() + 18));
    }
}

// Two equal plain blocks must give equal cipher blocks, each equal to desEncrypt of the single
// block. This shows that no block depends on the one before it.
TEST_F(UdpEncrypt, BlocksAreEncryptedEachOnItsOwn) {
    Bytes body(16, 0x42);  // two equal plain blocks
    FixedRandom rng(0);
    UdpOutPacket p = request(body);
    ASSERT_TRUE(p.encrypt(rng));
    const uint8_t *b = p.getData() + 20;
    EXPECT_EQ(Bytes(b, b + 8), Bytes(b + 8, b + 16));
    Block single;
    single.fill(0x42);
    desEncrypt(single.data());
    EXPECT_EQ(Bytes(b, b + 8), Bytes(single.begin(), single.end()));
}

TEST_F(UdpEncrypt, BodyThatCannotBePaddedInsideTheBufferIsRefusedUntouched) {
    FixedRandom rng(1);
    // 4072 is already a multiple of 8, so nothing is padded and the packet is 20 + 4072 = 4092
    // bytes.
    UdpOutPacket fits = request(Bytes(4072, 0x11));
    ASSERT_TRUE(fits.encrypt(rng));
    EXPECT_EQ(fits.getLength(), 4092u);

    // Both lengths pad to 4080, which would make 4100 bytes. encrypt returns false before drawing,
    // and the packet stays unchanged.
    for (size_t length : {4073, 4076}) {
        SCOPED_TRACE(length);
        UdpOutPacket p = request(Bytes(length, 0x11));
        Bytes before = bytesOf(p);
        FixedRandom unused(1);
        EXPECT_FALSE(p.encrypt(unused));
        EXPECT_EQ(bytesOf(p), before);
        EXPECT_EQ(unused.draws, 0);
    }
}

}  // namespace
