// Draws the program's pictures and sounds and converts its data files into the
// program folder. Usage: talvo-resgen <res source folder> <program folder>

#include <cstdio>
#include <filesystem>
#include <string>

#include "res/gen/artwork.h"
#include "res/gen/datafiles.h"
#include "res/gen/faces.h"
#include "res/gen/skin.h"
#include "res/gen/sounds.h"
#include "res/gen/writers.h"
#include "res/pictures.h"

namespace {

// Colour keying the transparent pixels of every face bitmap; writeBmp nudges any opaque pixel of
// exactly this colour so only true holes carry it.
constexpr Colour kFaceTransparent = rgb(0, 128, 128);
// Background for bitmaps with no mask colour; writeOpaqueBmp composes them over it, so their
// translucent edges blend into this grey instead of being cut off.
constexpr Colour kMenuTransparent = rgb(192, 192, 192);
constexpr const char *kDefaultSkin = "Ocean";

// Unpacks a colour stored with red in the low byte, then green, then blue; bits above 24 are
// ignored.
Colour maskOf(unsigned colorref) {
    return rgb(colorref & 0xFF, (colorref >> 8) & 0xFF, (colorref >> 16) & 0xFF);
}

// Always returns false, so callers can report and bail out in one statement, as in `return
// fail(...)` or `written || fail(...)`.
bool fail(const std::string &what) {
    std::fprintf(stderr, "talvo-resgen: %s\n", what.c_str());
    return false;
}

// Icons and cursors keep their alpha as PNG; bitmaps become BMP, keyed with their own mask colour
// or, with kNoMask, flattened over the menu grey. The drawing is checked apart from the write, so
// a picture with no drawing is reported by its file name and a write failure by its full path.
bool writePicture(const std::string &dir, const TalvoPicture &p) {
    Canvas c(p.width, p.height);
    std::string path = dir + "/" + p.file;
    bool drawn = false;
    bool written = false;
    switch (p.kind) {
        case PictureKind::Icon:
            drawn = drawIcon(p.id, c);
            written = drawn && writePng(path, c);
            break;
        case PictureKind::Cursor:
            drawn = drawCursor(p.id, c);
            written = drawn && writePng(path, c);
            break;
        case PictureKind::Bitmap:
            drawn = drawBitmap(p.id, c);
            if (drawn) {
                written = p.maskColour == kNoMask ? writeOpaqueBmp(path, c, kMenuTransparent)
                                                  : writeBmp(path, c, maskOf(p.maskColour));
            }
            break;
    }
    if (!drawn) {
        return fail("no drawing for " + std::string(p.file));
    }
    return written || fail("cannot write " + path);
}

// Names are 1-based, face then state: face 0 in the Away state becomes "1-3.bmp". All 3 × 85 = 255
// files are written, stopping at the first that fails.
bool writeFaces(const std::string &dir) {
    const FaceState states[] = {FaceState::Online, FaceState::Offline, FaceState::Away};
    for (int s = 0; s < 3; ++s) {
        for (int f = 0; f < kFaceCount; ++f) {
            std::string path =
                dir + "/" + std::to_string(f + 1) + "-" + std::to_string(s + 1) + ".bmp";
            if (!writeBmp(path, drawFace(f, states[s]), kFaceTransparent)) {
                return fail("cannot write " + path);
            }
        }
    }
    return true;
}

// Every output folder is created before anything is written into it. Each later step stops the run
// at its first failure, leaving whatever was already written in place.
bool run(const std::string &source, const std::string &program) {
    namespace fs = std::filesystem;
    const std::string skinDir = program + "/skins/" + kDefaultSkin;
    for (const std::string &dir :
         {program + "/res", program + "/face", program + "/sound", skinDir, program + "/data"}) {
        std::error_code ec;
        fs::create_directories(dir, ec);
        if (ec) {
            return fail("cannot create " + dir + ": " + ec.message());
        }
    }
    for (const TalvoPicture &p : talvoPictures()) {
        if (!writePicture(program, p)) {
            return false;
        }
    }
    if (!writeFaces(program + "/face")) {
        return false;
    }
    if (!writeSounds(program + "/sound")) {
        return fail("cannot write the sounds");
    }
    if (!writeDefaultSkin(skinDir)) {
        return fail("cannot write the skin");
    }
    std::string error;
    if (!copyDataFiles(source + "/data", program + "/data", error)) {
        return fail(error);
    }
    return true;
}

}  // namespace

// Exit code 2 means wrong arguments, 1 a failed step (already reported on stderr), 0 success.
int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: talvo-resgen <res source folder> <program folder>\n");
        return 2;
    }
    return run(argv[1], argv[2]) ? 0 : 1;
}
