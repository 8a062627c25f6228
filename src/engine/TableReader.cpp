#include "engine/TableReader.hpp"

#include <charconv>
#include <cmath>
#include <system_error>

namespace mx {

namespace {

// ' ', '\t', '\n', '\v', '\f', '\r'
bool IsSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

}  // namespace

std::string_view TableReader::TrimView(std::string_view text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && IsSpace(text[begin])) ++begin;
    while (end > begin && IsSpace(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

bool TableReader::TryInt(std::string_view text, int& out) {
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

int TableReader::ToInt(std::string_view text) {
    int value = 0;
    return TryInt(text, value) ? value : 0;
}

float TableReader::ToFloat(std::string_view text) {
    text = TrimView(text);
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
        if (plain && digits > 0 && digits <= 15) {
            double value = static_cast<double>(mantissa) / kPow10[fraction > 0 ? fraction : 0];
            return static_cast<float>(negative ? -value : value);
        }
    }
    float value = 0.0f;
    auto [ptr, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (ec != std::errc{} || ptr != text.data() + text.size() || !std::isfinite(value)) {
        return 0.0f;  // "inf" and "nan" are not table numbers
    }
    return value;
}

std::vector<std::string_view> TableReader::SplitList(std::string_view text, char separator) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view piece = TrimView(text.substr(start, end - start));
        if (!piece.empty()) out.push_back(piece);
        start = end + 1;
    }
    return out;
}

TableReader::TableReader(std::string_view text, TableLayout layout) : trim_(layout.trim) {
    // A byte-order mark from an editor is not part of the first cell.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);

    // One pass over the bytes: cells end at ',', lines at '\n'. A final LF ends the
    // last line; it does not open an empty one.
    cells_.reserve(text.size() / 4 + 1);
    lines_.reserve(text.size() / 64 + 1);
    const char* data = text.data();
    const std::size_t size = text.size();
    std::size_t skipped = 0;
    std::size_t pos = 0;
    while (pos < size) {
        const std::size_t line_start = pos;
        const std::uint32_t first_cell = static_cast<std::uint32_t>(cells_.size());
        std::size_t cell_start = pos;
        while (pos < size && data[pos] != '\n') {
            if (data[pos] == ',') {
                cells_.emplace_back(data + cell_start, pos - cell_start);
                cell_start = pos + 1;
            }
            ++pos;
        }
        std::size_t line_end = pos;
        ++pos;  // past the LF
        if (line_end > line_start && data[line_end - 1] == '\r') --line_end;
        if (cell_start > line_end) cell_start = line_end;  // "a,\r": the CR belonged to the last cell
        cells_.emplace_back(data + cell_start, line_end - cell_start);
        std::string_view line(data + line_start, line_end - line_start);
        const bool drop =
            (line.empty() && layout.empty_lines == EmptyLines::Drop) || skipped < layout.skip_lines;
        if (drop) {
            if (!(line.empty() && layout.empty_lines == EmptyLines::Drop)) ++skipped;
            cells_.resize(first_cell);
            continue;
        }
        lines_.push_back({line, first_cell, static_cast<std::uint32_t>(cells_.size() - first_cell)});
    }
}

TableRow TableReader::Row(std::size_t i) const {
    if (i >= lines_.size()) return TableRow{};
    const LineSpan& span = lines_[i];
    return TableRow(span.text, cells_.data() + span.first_cell, span.cell_count, trim_);
}

std::string_view TableRow::Cell(std::size_t i) const {
    return trim_ == Trim::Cells ? TrimmedCell(i) : RawCell(i);
}

std::string_view TableRow::TrimmedCell(std::size_t i) const {
    return TableReader::TrimView(RawCell(i));
}

int TableRow::Int(std::size_t i) const {
    return TableReader::ToInt(RawCell(i));
}

float TableRow::Float(std::size_t i) const {
    return TableReader::ToFloat(RawCell(i));
}

bool TableRow::IsInt(std::size_t i) const {
    int value = 0;
    return TableReader::TryInt(RawCell(i), value);
}

std::vector<std::string_view> TableRow::List(std::size_t i, char separator) const {
    return TableReader::SplitList(RawCell(i), separator);
}

}  // namespace mx
