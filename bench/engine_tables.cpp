// Reading configuration tables: a large generated table (3,000 rows of 53 cells) and a
// small one of 50 lines, split and every cell read as a number, as start-up does.
#include <string>

#include <benchmark/benchmark.h>

#include "engine/TableReader.hpp"

namespace {

std::string MakeTable(int rows, int cells) {
    std::string text = "id";
    for (int c = 1; c < cells; ++c) {
        text.append(",col");
        text.append(std::to_string(c));
    }
    text.append("\r\n");
    for (int r = 0; r < rows; ++r) {
        text.append("fish_");
        text.append(std::to_string(r));
        for (int c = 1; c < cells; ++c) {
            text.push_back(',');
            text.append(std::to_string((r * 31 + c * 7) % 1000));
            if (c % 5 == 0) text.append(".5");
        }
        text.append("\r\n");
        if (r % 100 == 0) text.append("\r\n");
    }
    return text;
}

void ReadAll(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        mx::TableReader reader(text, {mx::EmptyLines::Drop, mx::Trim::Cells, 1});
        long sum = 0;
        for (std::size_t i = 0; i < reader.LineCount(); ++i) {
            mx::TableRow row = reader.Row(i);
            sum += static_cast<long>(row.Cell(0).size());
            // Every fifth column holds decimals, the rest whole numbers, as in the fish table.
            for (std::size_t c = 1; c < row.CellCount(); ++c) {
                sum += c % 5 == 0 ? static_cast<long>(row.Float(c)) : row.Int(c);
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}

void BM_Table3000x53(benchmark::State& state) {
    static const std::string text = MakeTable(3000, 53);
    ReadAll(state, text);
}
BENCHMARK(BM_Table3000x53)->Unit(benchmark::kMillisecond);

void BM_Table50Lines(benchmark::State& state) {
    static const std::string text = MakeTable(49, 6);
    ReadAll(state, text);
}
BENCHMARK(BM_Table50Lines)->Unit(benchmark::kMicrosecond);

}  // namespace
