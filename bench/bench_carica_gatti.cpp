// SPDX-License-Identifier: MIT
// CARICA_GATTI on cat tables of 1,000, 10,000 and 100,000 cats, against a
// baseline that does the least the same result needs: read the table file
// into memory, sort its keys (name bytes, then record number) with
// std::sort, and walk them into the list of trimmed names and dates.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/gatti.h"
#include "platform/date/date.h"
#include "platform/text/text.h"
#include "support.h"

namespace {

using bench::InDirectory;
using bench::table_of;

// Each run of CARICA_GATTI works in the directory holding the table of range(0) cats. table_of
// makes that table once per size, before the loop, so its creation is not timed. A list of the
// wrong length marks the run as an error rather than timing it.
void BM_CaricaGatti(benchmark::State& state) {
    const InDirectory in(table_of(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        std::vector<app::Gatto> gatti = app::CARICA_GATTI();
        benchmark::DoNotOptimize(gatti.data());
        if (gatti.size() != static_cast<std::size_t>(state.range(0))) state.SkipWithError("short");
    }
}

// The baseline reads MICI.DBF byte by byte and uses no index, so the gap to CARICA_GATTI is the
// cost of the table engine and its index.
void BM_Baseline(benchmark::State& state) {
    const InDirectory in(table_of(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        std::ifstream f("MICI.DBF", std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(f),
                                      std::istreambuf_iterator<char>()};
        // The DBF header's length is stored little-endian in bytes 8 and 9. For example, 0x61 and
        // 0x00 give 97 bytes before the first record.
        const std::size_t header =
            static_cast<unsigned char>(bytes[8]) | static_cast<unsigned char>(bytes[9]) << 8;
        // Each record is one deletion-flag byte, then the 100 bytes of NOME, then the 8 of DATA,
        // as the offsets 1 and 101 below read.
        const std::size_t length = 109;
        // Integer division drops any trailing bytes shorter than a record.
        const std::size_t n = (bytes.size() - header) / length;
        struct Key {
            std::string name;
            std::uint32_t recno;
        };
        std::vector<Key> keys;
        keys.reserve(n);
        for (std::size_t r = 0; r < n; ++r) {
            // Record numbers start at 1, so r = 0 is record 1.
            keys.push_back({std::string(&bytes[header + r * length + 1], 100),
                            static_cast<std::uint32_t>(r + 1)});
        }
        // Equal names are ordered by record number, so a name that occurs twice keeps its file
        // order and the sort has one result.
        std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
            const int c = std::memcmp(a.name.data(), b.name.data(), 100);
            return c != 0 ? c < 0 : a.recno < b.recno;
        });
        std::vector<app::Gatto> gatti;
        gatti.reserve(n);
        for (const Key& k : keys) {
            // The key holds only the name, so the record is found again from its number to read
            // the date.
            const char* rec = &bytes[header + (k.recno - 1) * length];
            gatti.push_back({text::trim(text::to_utf8(k.name)),
                             date::from_dbf(std::string_view(rec + 101, 8))});
        }
        benchmark::DoNotOptimize(gatti.data());
    }
}

// Three table sizes, each run for at least 2 seconds and reported in milliseconds; print_ratios
// looks them up by these same arguments.
BENCHMARK(BM_CaricaGatti)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(BM_Baseline)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// CARICA_GATTI's time over the baseline's, at each size.
void print_ratios(const bench::Times& times) {
    // A size is skipped when either time is missing, or when the baseline's time is zero, which
    // would divide by zero.
    for (const char* n : {"1000", "10000", "100000"}) {
        const auto a = times.find(std::string("BM_CaricaGatti/") + n);
        const auto b = times.find(std::string("BM_Baseline/") + n);
        if (a == times.end() || b == times.end() || b->second <= 0) continue;
        std::printf("ratio CARICA_GATTI / baseline at %6s cats: %.2f\n", n, a->second / b->second);
    }
}

}  // namespace

// The reporter prints the usual table and, in Finalize, the ratios. The temporary table
// directories are removed only after the runs have ended.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter(print_ratios);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    bench::remove_tables();
    return 0;
}
