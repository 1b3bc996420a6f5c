/*
 * Serializes pictures and sound samples into BMP, PNG and WAVE bytes by hand, with no image or
 * compression library. Little- and big-endian helpers build the headers, and writeBytes puts each
 * finished buffer on disk in one write. PNG output wraps raw rows in a zlib stream of stored
 * deflate blocks, each chunk guarded by the CRC-32 that PNG uses. Both BMP writers flatten a
 * canvas to solid pixels and share one 24-bit bottom-up encoder.
 */
#include "res/gen/writers.h"

#include <array>
#include <fstream>

namespace {

void putLe(std::string &out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
}

void putBe(std::string &out, std::uint32_t v) {
    for (int i = 3; i >= 0; --i) {
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
}

// The table is built once, on first call. Only bytes from `from` onward are summed, so a chunk's
// CRC can skip the length field already in the buffer.
std::uint32_t crc32(const std::string &data, std::size_t from) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = from; i < data.size(); ++i) {
        c = table[(c ^ static_cast<std::uint8_t>(data[i])) & 0xFF] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
}

void pngChunk(std::string &out, const char *type, const std::string &body) {
    putBe(out, static_cast<std::uint32_t>(body.size()));
    // The CRC covers the type and body but not the length, which is why `start` is taken after the
    // length is written.
    std::size_t start = out.size();
    out.append(type, 4);
    out += body;
    putBe(out, crc32(out, start));
}

// A zlib stream of stored (uncompressed) deflate blocks.
std::string zlibStored(const std::string &raw) {
    std::string out = "\x78\x01";
    std::size_t pos = 0;
    // A do-while, so an empty input still yields one final block of length zero. Blocks hold at
    // most 65535 bytes; for example, 70000 bytes give a block of 65535 and a final one of 4465.
    do {
        std::size_t n = std::min<std::size_t>(raw.size() - pos, 65535);
        bool last = pos + n == raw.size();
        out.push_back(last ? 1 : 0);
        putLe(out, static_cast<std::uint32_t>(n), 2);
        // Each block's length is followed by its ones' complement, as stored blocks require.
        putLe(out, static_cast<std::uint32_t>(~n & 0xFFFF), 2);
        out.append(raw, pos, n);
        pos += n;
    } while (pos < raw.size());
    // Adler-32 of the uncompressed data, appended big-endian to end the zlib stream.
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (char ch : raw) {
        a = (a + static_cast<std::uint8_t>(ch)) % 65521;
        b = (b + a) % 65521;
    }
    putBe(out, (b << 16) | a);
    return out;
}

std::string bmpBytes(int width, int height, const std::vector<Colour> &pixels) {
    // Each row is padded to a multiple of 4 bytes: width 10 needs 30 bytes, padded to 32, while
    // width 32 needs exactly 96.
    int rowSize = (width * 3 + 3) & ~3;
    std::uint32_t imageSize = static_cast<std::uint32_t>(rowSize) * height;
    std::string out = "BM";
    // The pixel data starts at byte 54, after the 14-byte file header and the 40-byte info header.
    putLe(out, 54 + imageSize, 4);
    putLe(out, 0, 4);
    putLe(out, 54, 4);
    putLe(out, 40, 4);
    putLe(out, static_cast<std::uint32_t>(width), 4);
    putLe(out, static_cast<std::uint32_t>(height), 4);
    putLe(out, 1, 2);
    putLe(out, 24, 2);
    putLe(out, 0, 4);
    putLe(out, imageSize, 4);
    putLe(out, 2835, 4);
    putLe(out, 2835, 4);
    putLe(out, 0, 4);
    putLe(out, 0, 4);
    // Rows are written last to first, since BMP stores the bottom row first; each pixel is written
    // in blue, green, red order.
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const Colour &c = pixels[static_cast<std::size_t>(y) * width + x];
            out.push_back(static_cast<char>(c.b));
            out.push_back(static_cast<char>(c.g));
            out.push_back(static_cast<char>(c.r));
        }
        out.append(static_cast<std::size_t>(rowSize - width * 3), '\0');
    }
    return out;
}

}  // namespace

bool writeBytes(const std::string &path, const std::string &bytes) {
    // The file is truncated on open. A failure to open or to write leaves the stream failed, so
    // both show up as false.
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
}

bool writeBmp(const std::string &path, const Canvas &canvas, Colour transparent) {
    std::vector<Colour> pixels;
    pixels.reserve(static_cast<std::size_t>(canvas.width()) * canvas.height());
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            Colour c = canvas.pixel(x, y);
            // Pixels more than half transparent become the key. An opaque pixel equal to the key
            // gets its blue moved by one, down for 255: with key (0,128,128), such a pixel is
            // written as (0,128,129).
            if (c.a < 128) {
                c = transparent;
            } else if (c.r == transparent.r && c.g == transparent.g && c.b == transparent.b) {
                c.b = static_cast<std::uint8_t>(c.b == 255 ? 254 : c.b + 1);
            }
            pixels.push_back(c);
        }
    }
    return writeBytes(path, bmpBytes(canvas.width(), canvas.height(), pixels));
}

bool writeOpaqueBmp(const std::string &path, const Canvas &canvas, Colour background) {
    // The canvas is drawn over a solid fill of `background`, so nothing of the result depends on
    // its alpha.
    Canvas composed(canvas.width(), canvas.height());
    composed.fill(background);
    composed.draw(canvas, 0, 0);
    std::vector<Colour> pixels;
    for (int y = 0; y < composed.height(); ++y) {
        for (int x = 0; x < composed.width(); ++x) {
            pixels.push_back(composed.pixel(x, y));
        }
    }
    return writeBytes(path, bmpBytes(canvas.width(), canvas.height(), pixels));
}

bool writePng(const std::string &path, const Canvas &canvas) {
    std::string raw;
    for (int y = 0; y < canvas.height(); ++y) {
        // Each scanline of the raw data starts with a filter-type byte, so the data holds height ×
        // (1 + 4 × width) bytes.
        raw.push_back('\0');  // filter: none
        for (int x = 0; x < canvas.width(); ++x) {
            Colour c = canvas.pixel(x, y);
            raw.push_back(static_cast<char>(c.r));
            raw.push_back(static_cast<char>(c.g));
            raw.push_back(static_cast<char>(c.b));
            raw.push_back(static_cast<char>(c.a));
        }
    }
    std::string header;
    putBe(header, static_cast<std::uint32_t>(canvas.width()));
    putBe(header, static_cast<std::uint32_t>(canvas.height()));
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, no interlace
    std::string out = "\x89PNG\r\n\x1a\n";
    pngChunk(out, "IHDR", header);
    pngChunk(out, "IDAT", zlibStored(raw));
    pngChunk(out, "IEND", "");
    return writeBytes(path, out);
}

bool writeWav(const std::string &path, const std::vector<std::int16_t> &samples, int rate) {
    // Two bytes per sample; the RIFF size counts the 36 header bytes after it plus the data.
    std::uint32_t dataSize = static_cast<std::uint32_t>(samples.size() * 2);
    std::string out = "RIFF";
    putLe(out, 36 + dataSize, 4);
    out += "WAVEfmt ";
    putLe(out, 16, 4);
    putLe(out, 1, 2);  // PCM
    putLe(out, 1, 2);  // mono
    putLe(out, static_cast<std::uint32_t>(rate), 4);
    // Byte rate and block align assume one channel of 2-byte samples.
    putLe(out, static_cast<std::uint32_t>(rate * 2), 4);
    putLe(out, 2, 2);
    putLe(out, 16, 2);
    out += "data";
    putLe(out, dataSize, 4);
    for (std::int16_t s : samples) {
        // Casting to unsigned keeps the two's-complement bits, so negative samples are written
        // correctly in little-endian order.
        putLe(out, static_cast<std::uint16_t>(s), 2);
    }
    return writeBytes(path, out);
}
