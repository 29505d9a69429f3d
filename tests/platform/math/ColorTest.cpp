// Colour parsing and packing against hand-computed values.
#include <gtest/gtest.h>

#include "platform/math/Color.h"

namespace {

// Each pair of digits is divided by 255, in either letter case; with six digits alpha becomes 1.
TEST(Color, FromHexParsesSixAndEightDigits) {
    const struct {
        const char* text;
        Color expected;
    } cases[] = {
        {"#FF8000", {1, 128 / 255.0f, 0, 1}},
        {"#ff800080", {1, 128 / 255.0f, 0, 128 / 255.0f}},
        {"#00000000", {0, 0, 0, 0}},
        {"#12AbCd", {0x12 / 255.0f, 0xAB / 255.0f, 0xCD / 255.0f, 1}},
        {"#FFFFFF", {1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        // The 0.3 start value matches no expected channel, so one that the parser fails to write
        // shows up.
        Color out{0.3f, 0.3f, 0.3f, 0.3f};
        ASSERT_TRUE(Color::FromHex(c.text, out)) << c.text;
        EXPECT_NEAR(out.r, c.expected.r, 1e-6f) << c.text;
        EXPECT_NEAR(out.g, c.expected.g, 1e-6f) << c.text;
        EXPECT_NEAR(out.b, c.expected.b, 1e-6f) << c.text;
        EXPECT_NEAR(out.a, c.expected.a, 1e-6f) << c.text;
    }
}

// A valid text is '#' followed by exactly six or eight hex digits. The blank and sign cases matter
// because number parsers such as strtol accept both at the start.
TEST(Color, FromHexRejectsMalformedAndKeepsOutput) {
    const char* bad[] = {"",          "#",           "FF8000",  "#FF800",   "#FF80000",
                         "#GG0000",   "#FF8000FF00", "#FF 000", "#-F8000",  "# FF8000",
                         "#FF8000\n", "0xFF8000",    "FF80000", "FF8000FF0"};  // the last two: right digit
                                                                               // count after the first char
    for (const char* text : bad) {
        Color out{0.25f, 0.5f, 0.75f, 1};
        EXPECT_FALSE(Color::FromHex(text, out)) << '"' << text << '"';
        // "#FF 000" begins with a good pair, so the output may be written only after the whole
        // text has been accepted.
        EXPECT_TRUE(out == Color(0.25f, 0.5f, 0.75f, 1)) << '"' << text << '"';
    }
    Color out;
    EXPECT_FALSE(Color::FromHex(nullptr, out));
}

// Bytes run red, green, blue, alpha from high to low.
TEST(Color, ToRGBA8PacksRedInTheHighByte) {
    EXPECT_EQ(Color(1, 0.5f, 0, 1).ToRGBA8(), 0xFF8000FFu);  // 127.5 rounds to 128
    EXPECT_EQ(Color(2, -1, 0, 0).ToRGBA8(), 0xFF000000u);    // out-of-range channels clamp
    Color parsed;
    ASSERT_TRUE(Color::FromHex("#12ABCDEF", parsed));
    // Packing has to undo the division by 255 exactly; truncating instead of rounding could lose
    // one from a channel.
    EXPECT_EQ(parsed.ToRGBA8(), 0x12ABCDEFu);
}

TEST(Color, LerpClampsAndEqualityIsApproximate) {
    EXPECT_TRUE(Color::Lerp(Color::black(), Color::white(), 0.5f) == Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_TRUE(Color::Lerp(Color::black(), Color::white(), 3) == Color::white());
    EXPECT_TRUE(Color::Lerp(Color::clear(), Color::red(), -1) == Color::clear());
    // A difference of about 1e-6 counts as equal and one of 0.001 does not.
    EXPECT_TRUE(Color(0.5f, 0.5f, 0.5f) == Color(0.5f, 0.5f, 0.500001f));
    EXPECT_FALSE(Color(0.5f, 0.5f, 0.5f) == Color(0.5f, 0.5f, 0.501f));
}

}  // namespace
