#include "platform/sound.h"

#include <gtest/gtest.h>

namespace {

TEST(SoundPlayer, MissingOrEmptyFileStartsNothing) {
    EXPECT_FALSE(soundPlayer().play(""));
    EXPECT_FALSE(soundPlayer().play("/no/such/folder/global.wav"));
}

}  // namespace
