/*
 * Pins down the Base64, UTF-8 and digit-grouping helpers with tables of inputs and expected
 * results. Decoding succeeds only for strict Base64 whose bytes are valid UTF-8. TryFromBase64
 * tells a failure from an empty text, while FromBase64 returns an empty string for both.
 */
#include "framework/StringExtension.hpp"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(StringExtensionTest, Base64MatchesTheStandardAndRoundTrips) {
    // The last row gives its length because a plain literal would end at the zero byte.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foobar", "Zm9vYmFy"},
        {"\xE9\xB1\xBC\xE7\xBC\xB8 ~?>", "6bG857y4IH4/Pg=="},  // UTF-8 text, '/' in the output
        {std::string("a\0b", 3), "YQBi"},
    };
    for (const auto& [text, base64] : cases) {
        EXPECT_EQ(StringExtension::TOBase64(text), base64);
        EXPECT_EQ(StringExtension::FromBase64(base64), text);
    }
    // Stops at 0x7F: each of these bytes is valid UTF-8 alone, while a lone 0x80 would be refused
    // on decoding.
    std::string all;
    for (int i = 0; i < 0x80; ++i) all.push_back(static_cast<char>(i));
    EXPECT_EQ(StringExtension::FromBase64(StringExtension::TOBase64(all)), all);
    // Encoded only, as these two bytes are not UTF-8 and would not decode. Their bits split into
    // 62, 62 and 60, which are '+', '+' and '8'.
    EXPECT_EQ(StringExtension::TOBase64("\xFB\xEF"), "++8=");
}

TEST(StringExtensionTest, DecodingFailuresGiveNothing) {
    const char* bad[] = {
        "Zg=",       // length not a multiple of 4
        "Zg",        // padding left out
        "Zg==Zg==",  // padding in the middle
        "Zm9v!A==",  // outside the alphabet
        "Zm 9v",     // white space
        "Zm9v\n",    //
        "====",      //
        "Z===",      //
        "A=B=",      //
        "Zm9v_-==",  // the URL-safe alphabet
    };
    for (const char* text : bad) {
        EXPECT_FALSE(StringExtension::TryFromBase64(text).has_value()) << text;
        EXPECT_EQ(StringExtension::FromBase64(text), "") << text;
    }
    // Empty input is a success: the optional holds an empty string.
    EXPECT_EQ(StringExtension::TryFromBase64(""), std::optional<std::string>(""));
}

TEST(StringExtensionTest, DecodedBytesMustBeUtf8) {
    const char* not_utf8[] = {
        "\xFF\xFE",          // never valid
        "\xC0\xAF",          // overlong '/'
        "\xE0\x80\xAF",      // overlong, three bytes
        "\xED\xA0\x80",      // a surrogate
        "\xF4\x90\x80\x80",  // past U+10FFFF
        "\xE4\xB8",          // cut short
        "\x80",              // lone continuation
    };
    for (const char* bytes : not_utf8) {
        EXPECT_FALSE(StringExtension::IsValidUtf8(bytes)) << StringExtension::TOBase64(bytes);
        // The Base64 here is well formed, so the refusal has to come from the UTF-8 check.
        EXPECT_FALSE(StringExtension::TryFromBase64(StringExtension::TOBase64(bytes)).has_value());
    }
    // Edges of the valid range: U+0080, U+FFFF, a four-byte character and U+10FFFF, the last code
    // point.
    for (const char* bytes : {"\xC2\x80", "\xEF\xBF\xBF", "\xF0\x9F\x90\x9F", "\xF4\x8F\xBF\xBF"}) {
        EXPECT_TRUE(StringExtension::IsValidUtf8(bytes)) << StringExtension::TOBase64(bytes);
    }
}

TEST(StringExtensionTest, LongStringGroupsThousands) {
    // INT_MIN is here because its magnitude does not fit in an int, so simply negating it would
    // overflow.
    const std::pair<int, const char*> cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {-999, "-999"},
        {-1234, "-1,234"},
        {1234567, "1,234,567"},
        {INT_MAX, "2,147,483,647"},
        {INT_MIN, "-2,147,483,648"},
    };
    for (const auto& [number, text] : cases) EXPECT_EQ(StringExtension::ToLongString(number), text);
}

}  // namespace
