/*
 * Checks ReadUnsigned, which parses a field's text into a UINT and reports success, with one table
 * of accepted texts and one of refused texts.
 */
#include "platform/mfc/ddx.h"

#include <gtest/gtest.h>
#include <string>

TEST(ReadUnsigned, AcceptsDecimalNumbersWithBlanksAndAPlus)
{
    struct Case {
        std::string text;
        UINT expected;
    };
    // Numbers too large are accepted but held at the maximum: 4294967296, one above it, yields
    // 4294967295. In the last case the "1" and 30 blanks fill the 31 characters.
    const Case cases[] = {
        {" 12 ", 12},
        {"+7", 7},
        {"0", 0},
        {"\t12\t", 12},
        {"00", 0},
        {"4294967295", 4294967295u},
        {"4294967296", 4294967295u},
        {"99999999999999999999999999", 4294967295u},
        // Only the first 31 characters are read: what stands after them is never seen.
        {"1" + std::string(30, ' ') + "x", 1},
    };
    for (const auto& c : cases) {
        UINT value = 99;
        EXPECT_TRUE(tarnwick::mfc::ReadUnsigned(c.text.c_str(), value)) << '"' << c.text << '"';
        EXPECT_EQ(value, c.expected) << '"' << c.text << '"';
    }
}

TEST(ReadUnsigned, RefusesEverythingElseAndKeepsTheValue)
{
    // A plus needs a nonzero number after it: "+7" passes, "+0" does not.
    for (const char* text : {"12a", "-5", "+0", "abc", "", "   ", "+", "1 2", "0x10"}) {
        UINT value = 99;
        EXPECT_FALSE(tarnwick::mfc::ReadUnsigned(text, value)) << '"' << text << '"';
        EXPECT_EQ(value, 99u);
    }
}
