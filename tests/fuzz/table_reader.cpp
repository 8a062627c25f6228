// Configuration tables: every layout over any text; every row and cell stays inside it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.hpp"
#include "engine/TableReader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first byte is the layout, so an empty input has nothing to read.
    if (size < 1) return 0;
    // Bit 0 picks the empty-line rule, bit 1 the trimming, and the top three bits a number from 0
    // to 7. 0x63, for example, gives Count, Cells and 3.
    const mx::TableLayout layout{(data[0] & 1) ? mx::EmptyLines::Count : mx::EmptyLines::Drop,
                                 (data[0] & 2) ? mx::Trim::Cells : mx::Trim::None,
                                 static_cast<std::size_t>(data[0] >> 5)};
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const mx::TableReader table(text, layout);
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    // An empty view passes wherever it points, since it has no characters to read.
    auto inside = [&](std::string_view s) { return s.empty() || (s.data() >= begin && s.data() + s.size() <= end); };
    // Both loops run to the count itself, so one row and one cell past the last are asked for too.
    for (std::size_t i = 0; i <= table.LineCount(); ++i) {
        const mx::TableRow row = table.Row(i);
        fuzz::Check(inside(row.Line()), "a line outside the text");
        for (std::size_t c = 0; c <= row.CellCount(); ++c) {
            fuzz::Check(inside(row.Cell(c)) && inside(row.RawCell(c)), "a cell outside the text");
            (void)row.Int(c);
            (void)row.Float(c);
            for (std::string_view piece : row.List(c)) fuzz::Check(inside(piece), "a list piece outside the text");
        }
    }
    return 0;
}
