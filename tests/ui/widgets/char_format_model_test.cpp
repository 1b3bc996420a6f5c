/*
 * Checks the text and number conversions behind character formatting. Font sizes are turned
 * between twips (twentieths of a point) and text, independent of the C locale's decimal mark.
 * Message fonts are mapped to and from CharFormat, masked formats are merged, font dialog answers
 * are applied, and colour menu ids map to colours.
 */
#include "ui/widgets/char_format_model.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "tests/support/temp_folder.h"

TEST(SizeText, FormatsTwipsAsPoints) {
    struct Case {
        int twips;
        const char *text;
    } cases[] = {{240, "12"}, {250, "12.5"}, {245, "12.5"},   {210, "10.5"}, {-1, ""},
                 {0, "0"},    {20, "1"},     {32760, "1638"}, {199, "10"}};
    // Sizes are shown rounded to the nearest half point: 245 twips is 12.25 points and shows as
    // "12.5", 199 is 9.95 and shows as "10". Negative sizes give an empty text.
    for (const Case &c : cases) EXPECT_EQ(formatSize(c.twips), c.text) << c.twips;
}

TEST(SizeText, ParsesPointsToTwips) {
    struct Case {
        const char *text;
        int twips;
    } cases[] = {
        {"12", 240},           {"10.5", 210},          {"9.99", 199},
        {" \t12\t ", 240},     {"", kSizeEmpty},       {"  ", kSizeEmpty},
        {"abc", kSizeInvalid}, {"12pt", kSizeInvalid}, {"-3", 0},
        {"0.5", 10},           {"1700", 34000},        {".5", 10},
        {"1 2", kSizeInvalid}, {"10,5", kSizeInvalid}, {"+7", 140},
        {"-", kSizeInvalid},
    };
    // Parsing truncates to whole twips: "9.99" gives 199.8 and then 199. Negative sizes become 0.
    // Surrounding spaces and tabs are allowed. Units, inner spaces and a comma are invalid.
    for (const Case &c : cases) EXPECT_EQ(parseSize(c.text), c.twips) << c.text;
}

// German writes 10,5: the C library then reads "10.5" as 10. Built into a folder of
// the test's own, since the machine may have no such locale installed.
TEST(SizeText, TheLocaleDecimalMarkPlaysNoPart) {
    TempFolder folder;
    std::string command =
        "localedef -i de_DE -f UTF-8 '" + folder.path() + "/de_DE.UTF-8' >/dev/null 2>&1";
    // localedef reports warnings with a status of 1 and still writes the locale.
    [[maybe_unused]] int status = std::system(command.c_str());
    // LOCPATH makes setlocale look in the temporary folder, where localedef may have just written
    // de_DE.
    setenv("LOCPATH", folder.path().c_str(), 1);
    // The current locale is saved so that the rest of the test run goes back to it.
    std::string saved = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) {
        unsetenv("LOCPATH");
        GTEST_SKIP() << "localedef cannot build de_DE here";
    }
    EXPECT_STREQ(std::localeconv()->decimal_point, ",");
    EXPECT_EQ(std::strtod("10.5", nullptr), 10.0);  // the locale is in force
    EXPECT_EQ(parseSize("10.5"), 210);
    EXPECT_EQ(parseSize("10,5"), kSizeInvalid);
    EXPECT_EQ(formatSize(250), "12.5");
    EXPECT_EQ(formatSize(210), "10.5");
    std::setlocale(LC_ALL, saved.c_str());
    unsetenv("LOCPATH");
}

// Applicable sizes run from 20 to 32760 twips, that is 1 to 1638 points; 0.5 and 1700 points fall
// outside.
TEST(SizeText, OnlySizesFromOneTo1638PointsApply) {
    EXPECT_FALSE(isApplicableSize(kSizeInvalid));
    EXPECT_FALSE(isApplicableSize(0));
    EXPECT_FALSE(isApplicableSize(10));  // 0.5 point
    EXPECT_TRUE(isApplicableSize(20));
    EXPECT_TRUE(isApplicableSize(32760));
    EXPECT_FALSE(isApplicableSize(34000));  // 1700 points
}

TEST(CharFormats, MessageFontsBecomeFormatsAndBack) {
    EXPECT_FALSE(msgBodyFormat("宋体", 0, 0, 0));
    EXPECT_FALSE(msgBodyFormat("", 12, 0, 0));
    // The style bits here are 1 for bold and 4 for underline, with 2 for italic as msgFontOf shows
    // below; a size of 12 points becomes 240 twips.
    auto format = msgBodyFormat("Sans", 12, 0x0000FF, 1 | 4);
    ASSERT_TRUE(format);
    EXPECT_EQ(format->height, 240);
    EXPECT_EQ(format->effects, CFE_BOLD | CFE_UNDERLINE);
    EXPECT_EQ(format->color, 0x0000FFu);

    CharFormat input;
    input.faceName = "Sans";
    input.height = 210;  // 10.5 points are sent as 10
    input.color = 0x123456;
    input.effects = CFE_ITALIC | CFE_UNDERLINE;
    MsgFont font = msgFontOf(input);
    EXPECT_EQ(font.size, 10);
    EXPECT_EQ(font.style, 2 | 4);
    EXPECT_EQ(font.color, 0x123456u);
    input.height = 230;
    EXPECT_EQ(msgFontOf(input).size, 11);  // (230 + 5) / 20
    input.height = 231;
    EXPECT_EQ(msgFontOf(input).size, 11);
    // Sizes round half up to whole points: (235 + 5) / 20 = 12, while 230 and 231 both give 11.
    input.height = 235;
    EXPECT_EQ(msgFontOf(input).size, 12);
}

TEST(CharFormats, MergingTakesOnlyTheMaskedMembers) {
    CharFormat format;
    format.mask = CFM_EFFECTS_SIZE_FACE_COLOR;
    format.effects = CFE_BOLD | CFE_ITALIC;
    format.height = 200;
    format.faceName = "Sans";
    CharFormat bold;
    bold.mask = CFM_BOLD;
    bold.effects = 0;
    // The bold mask with no bold effect clears only bold; italic, height and every other member
    // stay as they were.
    mergeFormat(format, bold);
    EXPECT_EQ(format.effects, CFE_ITALIC);
    EXPECT_EQ(format.height, 200);
    CharFormat colour;
    colour.mask = CFM_COLOR;
    colour.color = 0x808080;
    mergeFormat(format, colour);
    EXPECT_EQ(format.color, 0x808080u);
    EXPECT_EQ(format.faceName, "Sans");
}

TEST(CharFormats, FontDialogAnswers) {
    CharFormat format;
    // The dialog's size is in tenths of a point, so 105 becomes 210 twips; a weight of 700 counts
    // as bold.
    applyFontDialogAnswer(format, {"Serif", 105, 700, true, false, 0x00FF00});
    EXPECT_EQ(format.height, 210);
    EXPECT_EQ(format.effects, CFE_BOLD | CFE_ITALIC);
    EXPECT_EQ(msgFontOf(format).size, 10);
    applyFontDialogAnswer(format, {"Serif", 120, 600, false, true, 0});
    EXPECT_EQ(format.effects, CFE_UNDERLINE);  // semi-bold is not bold
}

TEST(CharFormats, ColourMenuColours) {
    const uint32_t text = 0x112233;
    EXPECT_EQ(colorMenuColor(1000, text), 0x000000u);
    EXPECT_EQ(colorMenuColor(1001, text), 0x000080u);  // dark red
    EXPECT_EQ(colorMenuColor(1007, text), 0x808080u);  // eighth: dark grey
    EXPECT_EQ(colorMenuColor(1008, text), 0xC0C0C0u);  // ninth: light grey
    EXPECT_EQ(colorMenuColor(1012, text), 0xFF0000u);  // blue
    EXPECT_EQ(colorMenuColor(1015, text), 0xFFFFFFu);
    // The automatic entry gives back whatever text colour the caller passes in.
    EXPECT_EQ(colorMenuColor(ID_COLOR_AUTO, text), text);
}
