/*
 * readIntField trims surrounding blanks and gives no value for empty text, trailing characters or
 * a number too long to hold.
 */
#include "ui/widgets/int_field_model.h"

#include <gtest/gtest.h>

TEST(IntField, WholeNumberFields) {
    EXPECT_EQ(readIntField("23"), 23);
    EXPECT_EQ(readIntField(" 8080 "), 8080);
    EXPECT_EQ(readIntField(""), std::nullopt);
    EXPECT_EQ(readIntField("2x"), std::nullopt);
    EXPECT_EQ(readIntField("99999999999999999999"), std::nullopt);
}
