#pragma once
// The one reader of the game's comma-separated configuration tables. Each table says
// how it is laid out (empty lines dropped or counted, leading lines skipped, cells
// trimmed or not); there is no default layout. Lines split on LF with a trailing CR
// dropped, cells on "," with no quoting. Rows and cells are views into the text the
// reader was given: that text must outlive the reader, and a row its reader.
//
// A number cell that does not read as one reads 0, as it always did, with one warning
// per cell naming the table, the line and the column (an empty cell is a plain 0).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mx {

// Whether empty lines take part in the line numbering of a table.
enum class EmptyLines { Drop, Count };
// Whether cells lose their surrounding white space.
enum class Trim { None, Cells };

struct TableLayout {
    EmptyLines empty_lines;
    Trim trim;
    std::size_t skip_lines = 0;  // leading lines (after empty-line handling) that are not rows
    std::string_view name = {};  // the table's file, for warnings
};

class TableReader;

// Where a cell lies in the table's text; 8 bytes, so a large table stays compact.
struct CellSpan {
    std::uint32_t offset;
    std::uint32_t size;
};

class TableRow {
public:
    TableRow() = default;
    TableRow(std::string_view line, const char* text, const CellSpan* cells, std::size_t count, Trim trim,
             const TableReader* reader = nullptr, std::uint32_t line_number = 0)
        : line_(line),
          text_(text),
          cells_(cells),
          count_(count),
          trim_(trim),
          reader_(reader),
          line_number_(line_number) {}

    std::string_view Line() const { return line_; }  // without its trailing CR
    // 1-based, in the table's text (skipped and empty lines counted); 0 for no row.
    std::uint32_t LineNumber() const { return line_number_; }
    std::size_t CellCount() const { return count_; }
    bool Empty() const { return line_.empty(); }

    // The cell as the table's layout gives it; "" past the line's end.
    std::string_view Cell(std::size_t i) const { return trim_ == Trim::Cells ? TrimmedCell(i) : RawCell(i); }
    // The cell as written (CR already dropped), whatever the layout.
    std::string_view RawCell(std::size_t i) const {
        return i < count_ ? std::string_view(text_ + cells_[i].offset, cells_[i].size) : std::string_view{};
    }
    // The cell trimmed, whatever the layout.
    std::string_view TrimmedCell(std::size_t i) const;

    int Int(std::size_t i) const;
    float Float(std::size_t i) const;
    bool IsInt(std::size_t i) const;
    // The cell split on the separator, pieces trimmed, empty pieces dropped.
    std::vector<std::string_view> List(std::size_t i, char separator = '#') const;

private:
    std::string_view line_;
    const char* text_ = nullptr;
    const CellSpan* cells_ = nullptr;
    std::size_t count_ = 0;
    Trim trim_ = Trim::None;
    const TableReader* reader_ = nullptr;
    std::uint32_t line_number_ = 0;

    // The warning for a number cell that is not one (once per cell); 0 to return.
    int NotANumber(std::size_t i) const;
};

class TableReader {
public:
    TableReader(std::string_view text, TableLayout layout);
    TableReader(const TableReader&) = delete;  // rows point back at their reader
    TableReader& operator=(const TableReader&) = delete;

    const std::string& Name() const { return name_; }

    std::size_t LineCount() const { return lines_.size(); }
    // Row i after the skipped lines; an empty row past the end.
    TableRow Row(std::size_t i) const;

    // Lenient numbers, never the locale: white space around, an optional sign, digits
    // (and for floats a point and an exponent). Anything else, or overflow, gives 0.
    static int ToInt(std::string_view text) {
        int value = 0;
        return TryInt(text, value) ? value : 0;
    }
    static bool TryInt(std::string_view text, int& out);
    static float ToFloat(std::string_view text);
    static std::string_view TrimView(std::string_view text);
    // ' ', '\t', '\n', '\v', '\f', '\r'
    static bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
    // Pieces of text split on the separator, trimmed, empty pieces dropped.
    static std::vector<std::string_view> SplitList(std::string_view text, char separator = '#');

private:
    friend class TableRow;
    struct LineSpan {
        std::string_view text;
        std::uint32_t first_cell;
        std::uint32_t cell_count;
        std::uint32_t number;  // 1-based line in the text
    };
    // True the first time the cell is reported.
    bool FirstReport(std::uint32_t line, std::size_t cell) const;

    std::vector<LineSpan> lines_;
    std::vector<CellSpan> cells_;
    const char* text_ = nullptr;
    std::size_t bom_ = 0;  // bytes of a byte-order mark before text_
    Trim trim_;
    std::string name_;
    mutable std::vector<std::uint64_t> reported_;  // line << 32 | cell
};

}  // namespace mx

// Kept inline: start-up reads every cell of every table through these.
namespace mx {

inline std::string_view TableReader::TrimView(std::string_view text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && IsSpace(text[begin])) ++begin;
    while (end > begin && IsSpace(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

inline bool TableReader::TryInt(std::string_view text, int& out) {
    const char* p = text.data();
    const char* e = p + text.size();
    while (p < e && IsSpace(*p)) ++p;
    while (e > p && IsSpace(e[-1])) --e;
    bool negative = false;
    if (p < e && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    if (p == e) return false;
    while (e - p > 1 && *p == '0') ++p;
    if (e - p > 10) return false;  // more digits than any int has
    std::uint64_t value = 0;
    for (; p < e; ++p) {
        const unsigned digit = static_cast<unsigned>(*p - '0');
        if (digit > 9) return false;
        value = value * 10 + digit;
    }
    if (value > (negative ? 2147483648ULL : 2147483647ULL)) return false;
    out = negative ? static_cast<int>(-static_cast<std::int64_t>(value)) : static_cast<int>(value);
    return true;
}

inline std::string_view TableRow::TrimmedCell(std::size_t i) const {
    return TableReader::TrimView(RawCell(i));
}
inline int TableRow::Int(std::size_t i) const {
    int value = 0;
    return TableReader::TryInt(RawCell(i), value) ? value : NotANumber(i);
}
inline bool TableRow::IsInt(std::size_t i) const {
    int value = 0;
    return TableReader::TryInt(RawCell(i), value);
}

}  // namespace mx
