#include "res/strings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "res/gen/strict_convert.h"

namespace {

// True when the whole text converts strictly from UTF-8 to code page 936, the form
// the texts take in files and on the wire.
bool encodesAsGbk(const std::string &utf8) {
    return convertStrictly(utf8, "UTF-8", "GBK").ok();
}

TEST(StringTable, EveryEntryHasTextThatCodePage936CanHold) {
    std::vector<int> ids = talvoStringIds();
    ASSERT_GT(ids.size(), 150u);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i > 0) {
            EXPECT_LT(ids[i - 1], ids[i]) << "ids listed twice or out of order";
        }
        const char *text = talvoString(ids[i]);
        ASSERT_NE(text, nullptr) << "listed id " << ids[i] << " has no text";
        EXPECT_GT(std::strlen(text), 0u) << "string " << ids[i] << " is empty";
        EXPECT_TRUE(encodesAsGbk(text))
            << "string " << ids[i] << " cannot be written as code page 936";
    }
}

TEST(StringTable, UnknownIdsHaveNoText) {
    for (int id : {-1, 0, 102, 137, 221, 499, 568, 100000}) {
        EXPECT_EQ(talvoString(id), nullptr) << id;
    }
}

TEST(StringTable, ControlCharactersAndFormatsStayAsTheyAre) {
    // Carriage return and line feed are real characters, not escapes left in the text.
    EXPECT_STREQ(talvoString(133), "请求你通过身份验证\r\n\r\n附加消息:%s");
    EXPECT_STREQ(talvoString(500), "消息管理器\n\n\n\n\n\n");
    EXPECT_STREQ(talvoString(132), "请先在这里输入拒绝理由,然后再次点击\"拒绝请求\"按钮");
    EXPECT_STREQ(talvoString(199), "%lu 人在线");
}

}  // namespace
