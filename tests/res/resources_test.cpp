// Checks the files the resource generator puts into the program folder of the
// build: pictures of the sizes the program expects, faces and emoticons that can be
// told apart, sounds, the default skin and the code page 936 data files.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "res/gen/strict_convert.h"
#include "res/pictures.h"
#include "res/strings.h"

namespace {

// Program folder of the build, taken from the TALVO_BINARY_DIR build definition.
const std::string kProgramDir = std::string(TALVO_BINARY_DIR) + "/bin/";
constexpr std::uint32_t kFaceMask = 0x008080;  // 0xRRGGBB of RGB(0,128,128)
constexpr std::uint32_t kMenuMask = 0xC0C0C0;

// A file that cannot be opened gives an empty string, so the size checks of the callers fail
// instead of throwing.
std::string readFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Reads 1 to 4 little-endian bytes starting with the highest one. For example, the bytes 0x36 0x00
// give 54. It does no bounds check, so callers check the size first.
std::uint32_t le(const std::string &d, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        v = (v << 8) | static_cast<std::uint8_t>(d[at + i]);
    }
    return v;
}

// Reads a big-endian 32-bit value, the byte order PNG uses.
std::uint32_t be32(const std::string &d, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        v = (v << 8) | static_cast<std::uint8_t>(d[at + i]);
    }
    return v;
}

struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0xRRGGBB, top row first

    // Pixels are stored row by row, so (x, y) is found at y * width + x.
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Reads the uncompressed 24-bit bottom-up BMP files the generator writes.
std::optional<Bitmap> readBmp(const std::string &path) {
    std::string d = readFile(path);
    // Requires the 54-byte headers, the BM tag, 24 bits per pixel at offset 28 and compression 0
    // at offset 30.
    if (d.size() < 54 || d.compare(0, 2, "BM") != 0 || le(d, 28, 2) != 24 || le(d, 30, 4) != 0) {
        return std::nullopt;
    }
    Bitmap b;
    b.width = static_cast<int>(le(d, 18, 4));
    b.height = static_cast<int>(le(d, 22, 4));
    std::size_t offset = le(d, 10, 4);
    // Each row is padded to a multiple of 4 bytes. For example, width 33 gives 99 bytes, which
    // round up to 100.
    std::size_t row = (static_cast<std::size_t>(b.width) * 3 + 3) & ~std::size_t{3};
    // A top-down file stores a negative height, which turns negative through the cast and is
    // refused here.
    if (b.width <= 0 || b.height <= 0 || d.size() < offset + row * b.height) {
        return std::nullopt;
    }
    for (int y = 0; y < b.height; ++y) {
        // The file stores the bottom row first, so picture row 0 is read from the last stored row.
        std::size_t start = offset + row * (b.height - 1 - y);
        for (int x = 0; x < b.width; ++x) {
            std::size_t p = start + static_cast<std::size_t>(x) * 3;
            b.pixels.push_back(le(d, p, 3) & 0xFFFFFF);  // B, G, R bytes read as 0xRRGGBB
        }
    }
    return b;
}

struct PngSize {
    int width;
    int height;
};

// Needs the 8-byte signature and a 25-byte IHDR chunk (8+25=33), whose width and height are
// big-endian at offsets 16 and 20.
std::optional<PngSize> readPngSize(const std::string &path) {
    std::string d = readFile(path);
    if (d.size() < 33 || d.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
        d.compare(12, 4, "IHDR") != 0) {
        return std::nullopt;
    }
    return PngSize{static_cast<int>(be32(d, 16)), static_cast<int>(be32(d, 20))};
}

// Compares pixels index by index, so both bitmaps must have the same number of pixels.
int countDifferent(const Bitmap &a, const Bitmap &b) {
    int n = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        n += a.pixels[i] != b.pixels[i] ? 1 : 0;
    }
    return n;
}

// When given the mask colour, this counts the pixels that show.
int countNot(const Bitmap &b, std::uint32_t colour) {
    int n = 0;
    for (std::uint32_t p : b.pixels) {
        n += p != colour ? 1 : 0;
    }
    return n;
}

// Copies columns x0 up to x0+width at the full height.
Bitmap cut(const Bitmap &b, int x0, int width) {
    Bitmap c;
    c.width = width;
    c.height = b.height;
    for (int y = 0; y < b.height; ++y) {
        for (int x = x0; x < x0 + width; ++x) {
            c.pixels.push_back(b.at(x, y));
        }
    }
    return c;
}

// Face files are named face/<face>-<state>.bmp.
std::string faceFile(int face, int state) {
    return kProgramDir + "face/" + std::to_string(face) + "-" + std::to_string(state) + ".bmp";
}

TEST(Pictures, EveryTableEntryIsAFileOfItsSize) {
    std::set<std::string> files;
    for (const TalvoPicture &p : talvoPictures()) {
        SCOPED_TRACE(p.file);
        EXPECT_TRUE(files.insert(p.file).second) << "two entries share a file";
        std::string path = kProgramDir + p.file;
        if (p.kind == PictureKind::Bitmap) {
            std::optional<Bitmap> b = readBmp(path);
            ASSERT_TRUE(b.has_value());
            EXPECT_EQ(b->width, p.width);
            EXPECT_EQ(b->height, p.height);
            if (p.maskColour != kNoMask) {
                // maskColour keeps red in its low byte, so red and blue are swapped to match the
                // pixels. For example, 0x808000 becomes 0x008080.
                std::uint32_t mask = ((p.maskColour & 0xFF) << 16) | (p.maskColour & 0xFF00) |
                                     ((p.maskColour >> 16) & 0xFF);
                // For example, a 32×32 picture needs more than 102 pixels that are not the mask
                // colour.
                EXPECT_GT(countNot(*b, mask), p.width * p.height / 10) << "hardly anything visible";
            }
        } else {
            std::optional<PngSize> s = readPngSize(path);
            ASSERT_TRUE(s.has_value());
            EXPECT_EQ(s->width, p.width);
            EXPECT_EQ(s->height, p.height);
        }
        // A cursor's hot spot must lie inside its picture.
        if (p.kind == PictureKind::Cursor) {
            EXPECT_GE(p.hotX, 0);
            EXPECT_LT(p.hotX, p.width);
            EXPECT_GE(p.hotY, 0);
            EXPECT_LT(p.hotY, p.height);
        }
    }
}

TEST(Pictures, LookUpByKindIdAndSize) {
    // Without a size, the lookup gives the 48-pixel icon.
    const TalvoPicture *largest = talvoFindPicture(PictureKind::Icon, 128);
    ASSERT_NE(largest, nullptr);
    EXPECT_EQ(largest->width, 48);
    const TalvoPicture *small = talvoFindPicture(PictureKind::Icon, 128, 16);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->width, 16);
    // There is no nearest match, so a size that does not exist gives null.
    EXPECT_EQ(talvoFindPicture(PictureKind::Icon, 128, 24), nullptr);
    // Icon 181 and bitmap 181 are different pictures.
    const TalvoPicture *icon = talvoFindPicture(PictureKind::Icon, 181);
    const TalvoPicture *bitmap = talvoFindPicture(PictureKind::Bitmap, 181);
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_STRNE(icon->file, bitmap->file);
    EXPECT_EQ(talvoFindPicture(PictureKind::Cursor, 128), nullptr);
}

TEST(Pictures, NamedResourcesAreAllThere) {
    const std::pair<PictureKind, std::vector<int>> wanted[] = {
        {PictureKind::Icon, {128, 149, 153, 176, 181, 189, 209, 237, 244, 256, 500}},
        {PictureKind::Bitmap,
         {161, 163, 164, 165, 167, 168, 169, 170, 172, 173, 174, 175, 176, 177, 178, 180, 181,
          182, 191, 193, 194, 195, 196, 199, 212, 213, 225, 226, 231, 233, 235, 245, 258, 259}},
        {PictureKind::Cursor, {129, 130, 131}},
    };
    for (const auto &[kind, ids] : wanted) {
        for (int id : ids) {
            EXPECT_NE(talvoFindPicture(kind, id), nullptr) << static_cast<int>(kind) << " " << id;
        }
    }
    // The images the small face list appends (255 system messages, 256 folder) and
    // the application icon's three sizes.
    for (int size : {16, 32, 48}) {
        EXPECT_NE(talvoFindPicture(PictureKind::Icon, 128, size), nullptr) << size;
    }
    EXPECT_NE(talvoFindPicture(PictureKind::Icon, 153, 16), nullptr);
    EXPECT_NE(talvoFindPicture(PictureKind::Icon, 209, 16), nullptr);
    EXPECT_NE(talvoFindPicture(PictureKind::Icon, 244, 32), nullptr);
}

class Faces : public ::testing::Test {
protected:
    // Loads all 85 faces in 3 states once for the whole suite. A file that is missing or
    // unreadable leaves a gap, which face() reports as null.
    static void SetUpTestSuite() {
        for (int state = 1; state <= 3; ++state) {
            for (int face = 1; face <= 85; ++face) {
                std::optional<Bitmap> b = readBmp(faceFile(face, state));
                if (b) {
                    faces_[{face, state}] = *b;
                }
            }
        }
    }

    static const Bitmap *face(int f, int state) {
        auto it = faces_.find({f, state});
        return it == faces_.end() ? nullptr : &it->second;
    }

    static std::map<std::pair<int, int>, Bitmap> faces_;
};

std::map<std::pair<int, int>, Bitmap> Faces::faces_;

TEST_F(Faces, AllThreeStatesOfAll85AreThere) {
    for (int state = 1; state <= 3; ++state) {
        for (int f = 1; f <= 85; ++f) {
            const Bitmap *b = face(f, state);
            ASSERT_NE(b, nullptr) << faceFile(f, state);
            EXPECT_EQ(b->width, 32);
            EXPECT_EQ(b->height, 32);
        }
    }
    // There is no 86th face and no 4th state.
    EXPECT_FALSE(std::filesystem::exists(faceFile(86, 1)));
    EXPECT_FALSE(std::filesystem::exists(faceFile(1, 4)));
}

TEST_F(Faces, OnlineFacesAreSolidColourfulAndPairwiseDistinct) {
    for (int f = 1; f <= 85; ++f) {
        const Bitmap *a = face(f, 1);
        ASSERT_NE(a, nullptr);
        int visible = countNot(*a, kFaceMask);
        // 32*32/3 is 341, so more than a third of the 1024 pixels must show.
        EXPECT_GT(visible, 32 * 32 / 3) << "face " << f << " is mostly background";
        EXPECT_LT(visible, 32 * 32) << "face " << f << " has no transparent background";
        std::set<std::uint32_t> colours(a->pixels.begin(), a->pixels.end());
        EXPECT_GE(colours.size(), 6u) << "face " << f << " is too plain to read";
        // Starting at f+1 compares each pair only once.
        for (int g = f + 1; g <= 85; ++g) {
            const Bitmap *b = face(g, 1);
            ASSERT_NE(b, nullptr);
            EXPECT_GT(countDifferent(*a, *b), 60) << "faces " << f << " and " << g << " look alike";
        }
    }
}

TEST_F(Faces, OfflineIsTheSameFaceInGrey) {
    for (int f = 1; f <= 85; ++f) {
        const Bitmap *online = face(f, 1);
        const Bitmap *offline = face(f, 2);
        ASSERT_TRUE(online && offline);
        for (std::size_t i = 0; i < online->pixels.size(); ++i) {
            std::uint32_t p = offline->pixels[i];
            // Transparent pixels must stay in the same places, so the outline does not change.
            ASSERT_EQ(online->pixels[i] == kFaceMask, p == kFaceMask)
                << "face " << f << " changes shape";
            if (p != kFaceMask) {
                // A grey pixel has equal red, green and blue values.
                std::uint32_t r = p >> 16, g = (p >> 8) & 0xFF, b = p & 0xFF;
                ASSERT_TRUE(r == g && g == b)
                    << "face " << f << " offline pixel " << i << " is not grey";
            }
        }
    }
}

TEST_F(Faces, AwayAddsAMarkInTheLowerRightCorner) {
    for (int f = 1; f <= 85; ++f) {
        const Bitmap *online = face(f, 1);
        const Bitmap *away = face(f, 3);
        ASSERT_TRUE(online && away);
        EXPECT_GT(countDifferent(*online, *away), 40) << "face " << f << " shows no away mark";
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                // Everything outside the 14×14 block whose x and y are both at least 18 must match
                // the online face exactly.
                if (x < 18 || y < 18) {
                    ASSERT_EQ(online->at(x, y), away->at(x, y))
                        << "face " << f << " at " << x << "," << y;
                }
            }
        }
    }
}

TEST(Emoticons, StripHoldsFiftyDistinctPictures) {
    const TalvoPicture *entry = talvoFindPicture(PictureKind::Bitmap, 235);
    ASSERT_NE(entry, nullptr);
    std::optional<Bitmap> strip = readBmp(kProgramDir + entry->file);
    ASSERT_TRUE(strip.has_value());
    // 50 cells 20 pixels wide make 1000 pixels.
    ASSERT_EQ(strip->width, 1000);
    ASSERT_EQ(strip->height, 20);
    std::vector<Bitmap> cells;
    for (int i = 0; i < 50; ++i) {
        cells.push_back(cut(*strip, i * 20, 20));
        // Each 20×20 cell has 400 pixels, and more than 40 of them must show.
        EXPECT_GT(countNot(cells.back(), kFaceMask), 40) << "emoticon " << i << " is nearly empty";
    }
    for (int i = 0; i < 50; ++i) {
        for (int j = i + 1; j < 50; ++j) {
            // Smileys that differ only in the mouth differ in 20 to 40 pixels.
            EXPECT_GT(countDifferent(cells[i], cells[j]), 20) << "emoticons " << i << " and " << j;
        }
    }
}

TEST(Sounds, FourShortDifferentPcmWaves) {
    std::vector<std::string> bodies;
    for (const char *name : {"global.wav", "msg.wav", "system.wav", "folder.wav"}) {
        SCOPED_TRACE(name);
        std::string d = readFile(kProgramDir + "sound/" + name);
        // The offsets below assume the plain 44-byte header with the fmt chunk right before data.
        ASSERT_GE(d.size(), 44u);
        EXPECT_EQ(d.compare(0, 4, "RIFF"), 0);
        EXPECT_EQ(d.compare(8, 8, "WAVEfmt "), 0);
        EXPECT_EQ(le(d, 20, 2), 1u) << "not PCM";
        std::uint32_t channels = le(d, 22, 2);
        std::uint32_t rate = le(d, 24, 4);
        std::uint32_t bits = le(d, 34, 2);
        ASSERT_EQ(d.compare(36, 4, "data"), 0);
        std::uint32_t bytes = le(d, 40, 4);
        ASSERT_EQ(d.size(), 44u + bytes);
        // The byte rate is rate × channels × bits/8. For example, 8000 Hz mono 16-bit gives 16000
        // bytes a second, so 1600 bytes last 0.1 s.
        double seconds = static_cast<double>(bytes) / (rate * channels * bits / 8);
        EXPECT_GT(seconds, 0.03);
        EXPECT_LT(seconds, 1.0);
        int loud = 0;
        // Reads the data as 16-bit samples and counts those beyond ±3000.
        for (std::size_t i = 44; i + 1 < d.size(); i += 2) {
            auto sample = static_cast<std::int16_t>(le(d, i, 2));
            loud += (sample > 3000 || sample < -3000) ? 1 : 0;
        }
        EXPECT_GT(loud, 50) << "silent";
        bodies.push_back(d.substr(44));
    }
    std::set<std::string> distinct(bodies.begin(), bodies.end());
    EXPECT_EQ(distinct.size(), bodies.size());
}

TEST(Skins, DefaultSkinHasTheSevenBitmaps) {
    std::vector<std::filesystem::path> skins;
    for (const auto &entry : std::filesystem::directory_iterator(kProgramDir + "skins")) {
        if (entry.is_directory()) {
            skins.push_back(entry.path());
        }
    }
    // Exactly one skin folder is expected, and it is the one read below.
    ASSERT_EQ(skins.size(), 1u);
    auto load = [&](const char *name) {
        return readBmp((skins[0] / (std::string(name) + ".bmp")).string());
    };
    for (const char *header : {"folder", "folder_light"}) {
        std::optional<Bitmap> b = load(header);
        ASSERT_TRUE(b.has_value()) << header;
        EXPECT_GT(b->width, 80) << "a header needs room for its two 40-pixel caps";
        EXPECT_EQ(b->height, 22) << "headers are 22 pixels high";
    }
    for (const char *button :
         {"scrollup", "scrolldown", "scrollup_pressed", "scrolldown_pressed"}) {
        std::optional<Bitmap> b = load(button);
        ASSERT_TRUE(b.has_value()) << button;
        EXPECT_EQ(b->width, b->height) << button;
    }
    std::optional<Bitmap> back = load("back");
    ASSERT_TRUE(back.has_value());
    // The pressed button must differ from the normal one in at least one pixel.
    EXPECT_FALSE(countDifferent(*load("scrollup"), *load("scrollup_pressed")) == 0);
}

// Decodes code page 936 strictly; nullopt on any byte sequence that is not GBK.
std::optional<std::string> gbkToUtf8(const std::string &gbk) {
    // Any sequence that convertStrictly cannot convert makes ok() false.
    StrictConversion converted = convertStrictly(gbk, "GBK", "UTF-8");
    if (!converted.ok()) {
        return std::nullopt;
    }
    return std::move(converted.text);
}

// getline adds no empty entry after a trailing newline, but it keeps a \r, which the test below
// looks for.
std::vector<std::string> lines(const std::string &text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        result.push_back(line);
    }
    return result;
}

TEST(DataFiles, ShippedAsCodePage936WithTheSourceText) {
    for (const char *name :
         {"gender.txt", "blood.txt", "country.txt", "province.txt", "occupation.txt", "host.txt"}) {
        SCOPED_TRACE(name);
        std::string shipped = readFile(kProgramDir + "data/" + name);
        std::string source = readFile(std::string(TALVO_SOURCE_DIR) + "/res/data/" + name);
        ASSERT_FALSE(shipped.empty());
        // The shipped file must decode to exactly the UTF-8 source text.
        std::optional<std::string> decoded = gbkToUtf8(shipped);
        ASSERT_TRUE(decoded.has_value()) << "not valid GBK";
        EXPECT_EQ(*decoded, source);
        std::vector<std::string> entries = lines(*decoded);
        std::set<std::string> distinct(entries.begin(), entries.end());
        EXPECT_EQ(distinct.size(), entries.size()) << "an entry is listed twice";
        for (const std::string &e : entries) {
            EXPECT_FALSE(e.empty());
            EXPECT_EQ(e.find('\r'), std::string::npos);
        }
    }
}

TEST(DataFiles, GenderListIsSortedAndMatchesTheStringTable) {
    // A stored gender is an index that both a sorted list and the file-order list
    // show, so the file must already be in the order of a code page 936 sort.
    std::vector<std::string> entries = lines(readFile(kProgramDir + "data/gender.txt"));
    ASSERT_EQ(entries.size(), 3u);
    for (std::size_t i = 1; i < entries.size(); ++i) {
        // std::string compares char values as unsigned bytes, so this checks the order of the
        // encoded bytes.
        EXPECT_LT(entries[i - 1], entries[i]);
    }
    std::vector<std::string> utf8 =
        lines(readFile(std::string(TALVO_SOURCE_DIR) + "/res/data/gender.txt"));
    for (int i = 0; i < 3; ++i) {
        // The source lines must match strings 522 to 524 in order.
        EXPECT_EQ(utf8[i], talvoString(522 + i)) << i;
    }
}

TEST(DataFiles, FirstServerIsTheLocalTestServer) {
    std::vector<std::string> hosts = lines(readFile(kProgramDir + "data/host.txt"));
    ASSERT_FALSE(hosts.empty());
    EXPECT_EQ(hosts[0], "127.0.0.1");
}

}  // namespace
