/*
 * Checks a reader that splits a text into lines and comma-separated cells, and turns cells into
 * lists and numbers. Readers are built straight from literals, with options for empty lines,
 * trimming, skipped header lines and a table name. A missing row or cell and an unreadable number
 * give empty text or zero instead of failing. The locale test and the log test touch process-wide
 * state, so the one puts the locale back and the other clears the recent log before it counts.
 */
#include "engine/TableReader.hpp"

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/Log.hpp"

namespace {

using mx::EmptyLines;
using mx::TableLayout;
using mx::TableReader;
using mx::Trim;

TEST(TableReader, LinesKeepOrDropEmptiesAndLoseTheirCr) {
    const std::string text = "a,b\r\n\r\n c , d \r\n\nlast";
    // The text holds five lines: "a,b", an empty one, " c , d ", another empty one, and "last",
    // which counts although no line feed ends it.
    TableReader counted(text, {EmptyLines::Count, Trim::None});
    ASSERT_EQ(counted.LineCount(), 5u);
    EXPECT_TRUE(counted.Row(1).Empty());
    EXPECT_EQ(counted.Row(0).Cell(1), "b");  // CR gone even in an untrimmed cell
    EXPECT_EQ(counted.Row(2).Cell(0), " c ");
    EXPECT_EQ(counted.Row(2).TrimmedCell(1), "d");

    // Two of the five lines are empty, so three remain, and the 1 then takes off "a,b".
    TableReader dropped(text, {EmptyLines::Drop, Trim::Cells, 1});
    ASSERT_EQ(dropped.LineCount(), 2u);  // header skipped after the empties went
    EXPECT_EQ(dropped.Row(0).Cell(0), "c");
    EXPECT_EQ(dropped.Row(0).RawCell(1), " d ");
    EXPECT_EQ(dropped.Row(1).Line(), "last");
    // Row 7 is past the end and comes back as a row without cells; a cell asked of it is empty
    // text.
    EXPECT_EQ(dropped.Row(7).CellCount(), 0u);
    EXPECT_EQ(dropped.Row(7).Cell(3), "");
}

TEST(TableReader, FinalLineFeedOpensNoLineAndQuotesAreText) {
    // A quote does not protect a comma, so this splits into x, "1 and 2".
    TableReader reader("x,\"1,2\"\n", {EmptyLines::Count, Trim::None});
    ASSERT_EQ(reader.LineCount(), 1u);
    EXPECT_EQ(reader.Row(0).CellCount(), 3u);
    EXPECT_EQ(reader.Row(0).Cell(1), "\"1");
    EXPECT_EQ(TableReader("", {EmptyLines::Count, Trim::None}).LineCount(), 0u);
    // The three leading bytes are the UTF-8 byte order mark; left in, they would become part of
    // the first cell.
    TableReader bom("\xEF\xBB\xBFid,2", {EmptyLines::Count, Trim::None});
    EXPECT_EQ(bom.Row(0).Cell(0), "id");
}

TEST(TableReader, ListsSplitOnHashTrimmedWithoutEmptyPieces) {
    // Cell 0 cuts into "1", " 2 ", "", "3" and "", and loses the two empty pieces. Cell 1 is a
    // lone "#" and yields nothing. Pieces are trimmed even under Trim::None.
    TableReader reader("1# 2 ##3#,#", {EmptyLines::Count, Trim::None});
    auto list = reader.Row(0).List(0);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1], "2");
    EXPECT_EQ(list[2], "3");
    EXPECT_TRUE(reader.Row(0).List(1).empty());
}

struct NumberCase {
    const char* text;
    int as_int;
    float as_float;
};

class TableNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(TableNumbers, ParseLeniently) {
    const NumberCase& c = GetParam();
    EXPECT_EQ(TableReader::ToInt(c.text), c.as_int) << c.text;
    EXPECT_FLOAT_EQ(TableReader::ToFloat(c.text), c.as_float) << c.text;
}

// The whole cell must be a number once its outer white space is gone, so "12abc" gives 0, not 12.
// An int takes no fraction or exponent: "1e3" is 0 as an int but 1000 as a float. A value out of
// range reads 0 and is not clamped, as with 2147483648, one past the largest int.
INSTANTIATE_TEST_SUITE_P(
    Cells, TableNumbers,
    ::testing::Values(NumberCase{" 12 ", 12, 12.0f}, NumberCase{"\t-7\r", -7, -7.0f},
                      NumberCase{"+5", 5, 5.0f}, NumberCase{"1e3", 0, 1000.0f}, NumberCase{"3.5", 0, 3.5f},
                      NumberCase{".5", 0, 0.5f}, NumberCase{"2147483647", 2147483647, 2147483647.0f},
                      NumberCase{"2147483648", 0, 2147483648.0f},
                      NumberCase{"-2147483649", 0, -2147483649.0f}, NumberCase{"1e99", 0, 0.0f},
                      NumberCase{"3,5", 0, 0.0f}, NumberCase{"1 2", 0, 0.0f}, NumberCase{"12abc", 0, 0.0f},
                      NumberCase{"", 0, 0.0f}, NumberCase{"+", 0, 0.0f}, NumberCase{"+-1", 0, 0.0f},
                      NumberCase{"inf", 0, 0.0f}, NumberCase{"nan", 0, 0.0f}, NumberCase{"0x10", 0, 0.0f}));

// A German number locale ("2,25"), from the system or, when none is installed, compiled
// into a temporary folder; empty when neither works.
std::string UseGermanNumbers(const std::filesystem::path& scratch) {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"}) {
        if (const char* set = std::setlocale(LC_NUMERIC, name)) return set;
    }
    const std::string command =
        "localedef -i de_DE -f UTF-8 '" + (scratch / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return {};
    // The C library looks for locales in the folder LOCPATH names, so this has to come before the
    // next setlocale.
    setenv("LOCPATH", scratch.c_str(), 1);
    const char* set = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    return set ? set : "";
}

TEST(TableReader, NumbersIgnoreTheProcessLocale) {
    // A later setlocale may overwrite the string it returned, so the name is copied before the
    // locale changes.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    // mkdtemp writes the folder's name over the X's, which needs a writable array.
    char pattern[] = "/tmp/mx_h7_localeXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path scratch = pattern;
    const std::string german = UseGermanNumbers(scratch);
    if (german.empty()) {
        std::filesystem::remove_all(scratch);
        GTEST_SKIP() << "no de_DE locale on this machine and none could be made";
    }
    // Without a decimal comma in force, the checks below would say nothing about the locale.
    ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
    EXPECT_FLOAT_EQ(TableReader::ToFloat("2.25"), 2.25f);
    EXPECT_FLOAT_EQ(TableReader::ToFloat("1.5e1"), 15.0f);
    EXPECT_FLOAT_EQ(TableReader::ToFloat("2,25"), 0.0f);
    EXPECT_EQ(TableReader::ToInt("1.000"), 0);
    std::setlocale(LC_NUMERIC, saved.c_str());
    unsetenv("LOCPATH");
    std::filesystem::remove_all(scratch);
}

// An unreadable number still reads 0; it is told once per cell, with the table's name,
// the line in its text (skipped and empty lines counted) and the cell's column.
TEST(TableReader, AnUnreadableNumberReadsZeroAndIsToldOncePerCellWithItsPlace) {
    mx::log::SetConsole(false);
    mx::log::ClearRecent();
    const std::string text = "id,count,weight\n\nfish,7,2.5\nshark,lots,heavy\nray,,0\n";
    TableReader reader(text, {EmptyLines::Drop, Trim::None, 1, "fish.csv"});
    ASSERT_EQ(reader.LineCount(), 3u);
    const mx::TableRow good = reader.Row(0), bad = reader.Row(1), blank = reader.Row(2);
    EXPECT_EQ(good.Int(1), 7);
    EXPECT_FLOAT_EQ(good.Float(2), 2.5f);
    EXPECT_EQ(bad.LineNumber(), 4u);
    // Two bad cells read twice still give the two warnings counted below, not four.
    for (int twice = 0; twice < 2; ++twice) {
        EXPECT_EQ(bad.Int(1), 0);
        EXPECT_FLOAT_EQ(bad.Float(2), 0.0f);
    }
    // Blank and real zeros are plain zeros.
    EXPECT_EQ(blank.Int(1), 0);
    EXPECT_FLOAT_EQ(blank.Float(2), 0.0f);

    int warnings = 0;
    for (const auto& line : mx::log::Recent())
        if (line.text.find("[Table]") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 2);
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Warning, "fish.csv:4:7: \"lots\" is not a number"));
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Warning, "fish.csv:4:12: \"heavy\" is not a number"));
}

}  // namespace
