/*
 * Cuts a table's text into lines and cells once, in the constructor, and then hands out views of
 * it. The cells of all lines sit in one flat array; a line record keeps its first index and count,
 * and Row turns these into a TableRow that points at the array and back at its reader. Numbers are
 * parsed on request from the raw cell. When one cannot be read, the row asks its reader whether
 * that cell was reported before, so repeated reads warn once.
 */
#include "engine/TableReader.hpp"

#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

#include "engine/Log.hpp"

namespace mx {

float TableReader::ToFloat(std::string_view text) {
    text = TrimView(text);
    // from_chars accepts no leading '+', so it is taken off here. A second sign must then be
    // refused, or "+-5" would read as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && (text.front() == '-' || text.front() == '+')) return 0.0f;
    }
    if (text.empty()) return 0.0f;
    // Plain decimals ("12", "-0.75") are exact in a double and need no general parser.
    {
        static constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        std::size_t i = 0;
        const bool negative = text[0] == '-';
        if (negative) ++i;
        std::uint64_t mantissa = 0;
        // fraction stays -1 until the point is seen, then counts the digits after it. "-0.75"
        // gives mantissa 75, digits 3 and fraction 2, so 75 / 100, negated at the end.
        int digits = 0, fraction = -1;
        bool plain = i < text.size();
        for (; plain && i < text.size(); ++i) {
            const char c = text[i];
            if (c >= '0' && c <= '9') {
                mantissa = mantissa * 10 + static_cast<unsigned>(c - '0');
                ++digits;
                if (fraction >= 0) ++fraction;
            } else if (c == '.' && fraction < 0) {
                fraction = 0;
            } else {
                plain = false;
            }
        }
        // Up to 15 digits the mantissa is exact in a double and fraction stays within kPow10. With
        // more digits the mantissa may have wrapped, but it is then dropped and from_chars reads
        // the text afresh.
        if (plain && digits > 0 && digits <= 15) {
            double value = static_cast<double>(mantissa) / kPow10[fraction > 0 ? fraction : 0];
            return static_cast<float>(negative ? -value : value);
        }
    }
    float value = 0.0f;
    auto [ptr, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // The whole text must be consumed: "12abc" gives 0, not 12.
    if (ec != std::errc{} || ptr != text.data() + text.size() || !std::isfinite(value)) {
        return 0.0f;  // "inf" and "nan" are not table numbers
    }
    return value;
}

std::vector<std::string_view> TableReader::SplitList(std::string_view text, char separator) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    // start becomes size + 1 after the last piece, which ends the loop. "a# #b" gives "a" and "b".
    while (start <= text.size()) {
        std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view piece = TrimView(text.substr(start, end - start));
        if (!piece.empty()) out.push_back(piece);
        start = end + 1;
    }
    return out;
}

TableReader::TableReader(std::string_view text, TableLayout layout)
    : trim_(layout.trim), name_(layout.name.empty() ? "table" : layout.name) {
    // A byte-order mark from an editor is not part of the first cell.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
        bom_ = 3;
    }

    // Lines end at '\n' (found with memchr); a final LF ends the last line, it does not
    // open an empty one. Inside a line every byte's position is written and the count
    // moves on only at a ',', so cells are cut without a branch per byte.
    lines_.reserve(text.size() / 64 + 1);
    cells_.reserve(text.size() / 4 + 1);
    std::vector<std::uint32_t> commas;
    const char* data = text.data();
    text_ = data;
    const std::size_t size = text.size();
    std::size_t skipped = 0;
    std::size_t pos = 0;
    std::uint32_t number = 0;
    while (pos < size) {
        ++number;
        const char* found = static_cast<const char*>(std::memchr(data + pos, '\n', size - pos));
        const std::size_t next = found ? static_cast<std::size_t>(found - data) : size;
        std::string_view line(data + pos, next - pos);
        pos = next + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() && layout.empty_lines == EmptyLines::Drop) continue;
        // number has already moved on, so skipped lines still count in the line numbers of
        // warnings.
        if (skipped < layout.skip_lines) {
            ++skipped;
            continue;
        }
        if (commas.size() < line.size() + 1) commas.resize(line.size() + 1);
        std::size_t count = 0;
        for (std::size_t i = 0; i < line.size(); ++i) {
            // A position that is not a comma is overwritten by the next byte's. For "a,bc," the
            // array ends up with 1 and 4 and count is 2, which makes the cells "a", "bc" and an
            // empty third one.
            commas[count] = static_cast<std::uint32_t>(i);
            count += line[i] == ',';
        }
        const std::uint32_t first_cell = static_cast<std::uint32_t>(cells_.size());
        const std::size_t line_offset = static_cast<std::size_t>(line.data() - data);
        std::size_t cell_start = 0;
        for (std::size_t c = 0; c < count; ++c) {
            cells_.push_back({static_cast<std::uint32_t>(line_offset + cell_start),
                              static_cast<std::uint32_t>(commas[c] - cell_start)});
            cell_start = commas[c] + 1;
        }
        // The last cell has no comma after it and runs to the line's end. An empty line that is
        // counted therefore has one empty cell.
        cells_.push_back({static_cast<std::uint32_t>(line_offset + cell_start),
                          static_cast<std::uint32_t>(line.size() - cell_start)});
        lines_.push_back({line, first_cell, static_cast<std::uint32_t>(count + 1), number});
    }
}

TableRow TableReader::Row(std::size_t i) const {
    if (i >= lines_.size()) return TableRow{};
    const LineSpan& span = lines_[i];
    // The row borrows a pointer into cells_, which stays valid because nothing is added to it
    // after construction.
    return TableRow(span.text, text_, cells_.data() + span.first_cell, span.cell_count, trim_, this,
                    span.number);
}

bool TableReader::FirstReport(std::uint32_t line, std::size_t cell) const {
    const std::uint64_t key = (std::uint64_t{line} << 32) | static_cast<std::uint32_t>(cell);
    for (std::uint64_t k : reported_)
        if (k == key) return false;
    reported_.push_back(key);
    return true;
}

int TableRow::NotANumber(std::size_t i) const {
    const std::string_view cell = RawCell(i);
    if (TableReader::TrimView(cell).empty() || !reader_) return 0;  // left blank: a plain 0
    if (reader_->FirstReport(line_number_, i)) {
        // Columns count bytes from 1, as an editor's status bar does for ASCII.
        const std::size_t column = static_cast<std::size_t>(cell.data() - line_.data()) + 1 +
                                   (line_number_ == 1 ? reader_->bom_ : 0);
        log::Warningf("[Table] {}:{}:{}: \"{}\" is not a number; it reads as 0", reader_->Name(),
                      line_number_, column, cell);
    }
    return 0;
}

float TableRow::Float(std::size_t i) const {
    const std::string_view cell = RawCell(i);
    const float value = TableReader::ToFloat(cell);
    if (value != 0.0f) return value;
    // 0 is also what an unreadable cell gives: tell the two apart only then.
    const std::string_view t = TableReader::TrimView(cell);
    // "0.00" holds nothing but characters of a written zero and passes quietly, while "abc" goes
    // on to NotANumber. A blank cell goes there too, but returns 0 without a warning.
    bool zero = !t.empty();
    for (char c : t)
        if (!(c == '0' || c == '.' || c == '+' || c == '-' || c == 'e' || c == 'E')) zero = false;
    return zero ? 0.0f : static_cast<float>(NotANumber(i));
}

std::vector<std::string_view> TableRow::List(std::size_t i, char separator) const {
    return TableReader::SplitList(RawCell(i), separator);
}

}  // namespace mx
