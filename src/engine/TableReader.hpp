#pragma once
// The one reader of the game's comma-separated configuration tables. Each table says
// how it is laid out (empty lines dropped or counted, leading lines skipped, cells
// trimmed or not); there is no default layout. Lines split on LF with a trailing CR
// dropped, cells on "," with no quoting. Rows and cells are views into the text the
// reader was given: that text must outlive the reader.

#include <cstddef>
#include <cstdint>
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
};

class TableRow {
public:
    TableRow() = default;
    TableRow(std::string_view line, const std::string_view* cells, std::size_t count, Trim trim)
        : line_(line), cells_(cells), count_(count), trim_(trim) {}

    std::string_view Line() const { return line_; }  // without its trailing CR
    std::size_t CellCount() const { return count_; }
    bool Empty() const { return line_.empty(); }

    // The cell as the table's layout gives it; "" past the line's end.
    std::string_view Cell(std::size_t i) const;
    // The cell as written (CR already dropped), whatever the layout.
    std::string_view RawCell(std::size_t i) const { return i < count_ ? cells_[i] : std::string_view{}; }
    // The cell trimmed, whatever the layout.
    std::string_view TrimmedCell(std::size_t i) const;

    int Int(std::size_t i) const;
    float Float(std::size_t i) const;
    bool IsInt(std::size_t i) const;
    // The cell split on the separator, pieces trimmed, empty pieces dropped.
    std::vector<std::string_view> List(std::size_t i, char separator = '#') const;

private:
    std::string_view line_;
    const std::string_view* cells_ = nullptr;
    std::size_t count_ = 0;
    Trim trim_ = Trim::None;
};

class TableReader {
public:
    TableReader(std::string_view text, TableLayout layout);

    std::size_t LineCount() const { return lines_.size(); }
    // Row i after the skipped lines; an empty row past the end.
    TableRow Row(std::size_t i) const;

    // Lenient numbers, never the locale: white space around, an optional sign, digits
    // (and for floats a point and an exponent). Anything else, or overflow, gives 0.
    static int ToInt(std::string_view text);
    static bool TryInt(std::string_view text, int& out);
    static float ToFloat(std::string_view text);
    static std::string_view TrimView(std::string_view text);
    // Pieces of text split on the separator, trimmed, empty pieces dropped.
    static std::vector<std::string_view> SplitList(std::string_view text, char separator = '#');

private:
    struct LineSpan {
        std::string_view text;
        std::uint32_t first_cell;
        std::uint32_t cell_count;
    };
    std::vector<LineSpan> lines_;
    std::vector<std::string_view> cells_;
    Trim trim_;
};

}  // namespace mx
