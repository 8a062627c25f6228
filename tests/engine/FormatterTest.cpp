/*
 * Pins down the text that placeholders such as {0:N2} turn into, for one argument and for several.
 * A table of cases runs through one parameterized test under a fixed en-US culture, so its results
 * don't depend on process state. The separate tests cover argument order, cultures, and format
 * specs that aren't known. Those that look at warnings clear the recent log first, because the log
 * and the current culture are shared by the whole process.
 */
#include "engine/Formatter.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "engine/Log.hpp"

namespace {

using mx::Formatter;

// arg is built by implicit conversion from whatever the case lists, so the type written there is
// part of the test: std::int16_t{-2} in hex gives four digits, FFFE, while the int -1 gives eight.
struct Case {
    const char* format;
    mx::FormatArg arg;
    const char* expected;
};
// gtest finds this by argument-dependent lookup and uses it to print the parameter. Without it the
// case would be dumped as raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << '"' << c.format << "\" -> \"" << c.expected << '"';
}

class FormatterTest : public ::testing::TestWithParam<Case> {};

TEST_P(FormatterTest, OneArgumentInEnUs) {
    const Case& c = GetParam();
    EXPECT_EQ(Formatter::Format(mx::Culture::EnUs(), c.format, c.arg), c.expected) << c.format;
}

// A value that rounds to zero loses its sign, as -0.001 under F2 gives 0.00. P scales by 100 and
// then rounds: 0.125 becomes 12.5 and then 13%.
INSTANTIATE_TEST_SUITE_P(
    Numbers, FormatterTest,
    ::testing::Values(
        // Group separators, digit counts, fixed places and percent, midpoints away from zero.
        Case{"{0:N0}", 1234567, "1,234,567"}, Case{"{0:N0}", -1234, "-1,234"},
        Case{"{0:N0}", std::numeric_limits<int>::min(), "-2,147,483,648"}, Case{"{0:N0}", 999, "999"},
        Case{"{0:N}", 1234, "1,234.00"}, Case{"{0:N2}", 1234.5, "1,234.50"}, Case{"{0:N0}", 2.5, "3"},
        Case{"{0:D2}", 5, "05"}, Case{"{0:D3}", 7, "007"}, Case{"{0:D3}", -7, "-007"},
        Case{"{0:d}", 1234, "1234"},
        Case{"{0:D}", std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
        Case{"{0:F2}", 0.5, "0.50"}, Case{"{0:F2}", 0.125, "0.13"}, Case{"{0:F2}", -0.125, "-0.13"},
        Case{"{0:F0}", 2.5, "3"}, Case{"{0:F0}", 0.5, "1"},
        Case{"{0:F1}", 9.95, "9.9"},  // 9.95 lies below .95
        Case{"{0:F0}", 99.5, "100"}, Case{"{0:F}", 3, "3.00"}, Case{"{0:F2}", -0.001, "0.00"},
        Case{"{0:P2}%", 0.5, "50.00%%"}, Case{"{0:P0}", 0.125, "13%"}, Case{"{0:P}", -0.5, "-50.00%"},
        Case{"{0:P0}", 1, "100%"}, Case{"{0:P1}", 12.5, "1,250.0%"}, Case{"{0:P0}", 0.005, "1%"},
        Case{"{0:X}", 255, "FF"}, Case{"{0:x4}", 255, "00ff"}, Case{"{0:X}", -1, "FFFFFFFF"},
        Case{"{0:X}", std::int16_t{-2}, "FFFE"}, Case{"{0:X}", std::int64_t{-1}, "FFFFFFFFFFFFFFFF"},
        // Reals without a format: the shortest text that reads back the same.
        Case{"{0}", 0.1, "0.1"}, Case{"{0}", 0.1f, "0.1"}, Case{"{0}", 123.456, "123.456"},
        Case{"{0}", 2.0, "2"}, Case{"{0}", -0.0, "0"}, Case{"{0}", 1e14, "100000000000000"},
        Case{"{0}", 1e15, "1E+15"}, Case{"{0}", 0.0001, "0.0001"}, Case{"{0}", 1.5e-5, "1.5E-05"},
        Case{"{0}", std::numeric_limits<double>::quiet_NaN(), "NaN"},
        Case{"{0:F2}", -std::numeric_limits<double>::infinity(), "-∞"},
        // Other kinds; alignment counts characters, not bytes.
        Case{"{0}", true, "True"}, Case{"{0}", 'x', "x"}, Case{"{0:N2}", "text", "text"},
        Case{"{0,5}", 42, "   42"}, Case{"{0,-5}|", 42, "42   |"}, Case{"{0, 3:D2}", 7, " 07"},
        Case{"{0,3}", "中", "  中"}, Case{"{0,2}", "long", "long"},
        // Braces: doubled ones are one brace; anything that is not a placeholder stays.
        Case{"{{a}}", 0, "{a}"}, Case{"{{{0}}}", 1, "{1}"}, Case{"{1}", 5, "{1}"},
        Case{"{1:D2}!", 5, "{1:D2}!"}, Case{"{a}", 5, "{a}"}, Case{"{0", 5, "{0"}, Case{"a}b", 5, "a}b"},
        Case{"{0,}", 5, "{0,}"}, Case{"{ 0}", 5, "{ 0}"}, Case{"{-1}", 5, "{-1}"}, Case{"{0:{}", 5, "{0:{}"},
        Case{"", 5, ""}));

TEST(FormatterTest, SeveralArgumentsAnyOrderAndReuse) {
    EXPECT_EQ(Formatter::Format("{0}d {1}h", 2, 5), "2d 5h");
    EXPECT_EQ(Formatter::Format("{1}/{0}/{1}", std::string("a"), std::string_view("b")), "b/a/b");
    EXPECT_EQ(Formatter::Format("{0:D2}:{1:D2}:{2:D2}", 1, 0, 5), "01:00:05");
    // With no arguments index 0 is out of range, so the placeholder stays as text.
    EXPECT_EQ(Formatter::Format("no arguments {0}"), "no arguments {0}");
}

TEST(FormatterTest, CulturesAndTheProcessCulture) {
    const mx::Culture& zh = mx::Culture::Get("zh-CN");
    EXPECT_EQ(zh.name, "zh-CN");
    EXPECT_EQ(Formatter::Format(zh, "{0:N0} {1:P0}", 1234567, 0.5), "1,234,567 50%");
    EXPECT_EQ(zh.abbreviated_day_names[0], "周日");
    EXPECT_EQ(mx::Culture::EnUs().abbreviated_month_names[4], "May");
    // Lookup ignores case and hands back the same object, not an equal copy.
    EXPECT_EQ(mx::Culture::Find("EN-us"), &mx::Culture::EnUs());

    mx::log::SetConsole(false);
    mx::log::ClearRecent();
    // An unknown name falls back to en-US and leaves a warning that names it.
    EXPECT_EQ(&mx::Culture::Get("pt-PT"), &mx::Culture::EnUs());
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Warning, "pt-PT"));

    EXPECT_EQ(mx::Culture::Current().name, "en-US");
    mx::Culture::SetCurrent("zh-CN");
    EXPECT_EQ(Formatter::ToString(0.25, "P0"), "25%");
    // The current culture outlives the test, so it is put back for the ones that run later.
    mx::Culture::SetCurrent("en-US");
    EXPECT_EQ(Formatter::ToString(1234567, "N0"), "1,234,567");
}

TEST(FormatterTest, UnknownFormatShowsTheValueAndWarnsOnce) {
    mx::log::SetConsole(false);
    mx::log::ClearRecent();
    EXPECT_EQ(Formatter::Format("{0:0.00}", 3.5), "3.5");
    EXPECT_EQ(Formatter::Format("{0:0.00}", 7), "7");
    EXPECT_EQ(Formatter::Format("{0:E3}", 12), "12");
    int warnings = 0;
    for (const auto& line : mx::log::Recent()) {
        // Both the double and the int used this spec, yet one line is expected. Matching the
        // quoted spec keeps warnings about E3 out of the count.
        if (line.text.find("\"0.00\"") != std::string::npos) ++warnings;
    }
    EXPECT_EQ(warnings, 1);
}

}  // namespace
