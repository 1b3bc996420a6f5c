#include "platform/sound.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "tests/support/temp_folder.h"

namespace {

void write(const std::string &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string le(uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

// A tenth of a second of 8 kHz 16-bit silence.
std::string silentWave() {
    const uint32_t dataSize = 1600;
    return "RIFF" + le(36 + dataSize, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) +
           le(8000, 4) + le(16000, 4) + le(2, 2) + le(16, 2) + "data" + le(dataSize, 4) +
           std::string(dataSize, '\0');
}

// Each cause by its own outcome, whatever sound hardware the machine has.
TEST(SoundPlayer, SaysWhyAFileDoesNotPlay) {
    TempFolder folder;
    const std::string empty = folder.path() + "/empty.wav";
    const std::string junk = folder.path() + "/junk.wav";
    write(empty, "");
    write(junk, "RIFF junk, not a sound at all");
    const struct {
        std::string file;
        SoundOutcome outcome;
    } cases[] = {
        {"", SoundOutcome::FileMissing},
        {folder.path() + "/missing.wav", SoundOutcome::FileMissing},
        {"/no/such/folder/global.wav", SoundOutcome::FileMissing},
        {folder.path(), SoundOutcome::Unreadable},  // a folder reads as nothing
        {empty, SoundOutcome::NotASound},
        {junk, SoundOutcome::NotASound},
    };
    for (const auto &c : cases) EXPECT_EQ(soundPlayer().play(c.file), c.outcome) << c.file;
}

// A good file plays, or, on a machine without sound output (a build server), is
// refused for that reason at once, without waiting on anything.
TEST(SoundPlayer, AGoodWaveStartsOrNamesTheMissingDevice) {
    TempFolder folder;
    const std::string wave = folder.path() + "/ding.wav";
    write(wave, silentWave());
    for (int i = 0; i < 2; ++i) {
        const SoundOutcome outcome = soundPlayer().play(wave);
        EXPECT_TRUE(outcome == SoundOutcome::Started || outcome == SoundOutcome::NoDevice)
            << static_cast<int>(outcome);
    }
}

}  // namespace
