// SPDX-License-Identifier: MIT
// CARICA_GATTI on cat tables of 1,000, 10,000 and 100,000 cats, against a
// baseline that does the least the same result needs: read the table file
// into memory, sort its keys (name bytes, then record number) with
// std::sort, and walk them into the list of trimmed names and dates.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "app/gatti.h"
#include "platform/date/date.h"
#include "platform/table/engine.h"
#include "platform/text/text.h"

namespace {

namespace fs = std::filesystem;

// A directory holding MICI.DBF (and, after the first load, MICI.NTX) with n
// cats of varied names and dates.
const fs::path& table_of(int n) {
    static std::map<int, fs::path> made;
    auto it = made.find(n);
    if (it != made.end()) return it->second;
    const fs::path dir = fs::temp_directory_path() / ("felimetro-bench-" + std::to_string(n) + "-" +
                                                      std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path previous = fs::current_path();
    fs::current_path(dir);
    app::crea_tabella_gatti();
    table::DBUSEAREA(true, "", "MICI", "MICI");
    unsigned seed = 12345;
    for (int i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        std::string name;
        const int len = 3 + static_cast<int>((seed >> 16) % 12);
        for (int k = 0; k < len; ++k) {
            seed = seed * 1103515245u + 12345u;
            const char c = static_cast<char>((k == 0 ? 'A' : 'a') + (seed >> 16) % 26);
            name += c;
        }
        table::DBAPPEND();
        table::field_put("MICI", "NOME", name);
        table::field_put("MICI", "DATA", date::from_ymd(1990 + i % 30, 1 + i % 12, 1 + i % 28));
    }
    table::with_alias("MICI", [] { table::DBCLOSEAREA(); });
    app::CARICA_GATTI();  // creates the index
    fs::current_path(previous);
    return made.emplace(n, dir).first->second;
}

class InDirectory {
  public:
    explicit InDirectory(const fs::path& dir) : previous_(fs::current_path()) {
        fs::current_path(dir);
    }
    ~InDirectory() { fs::current_path(previous_); }

  private:
    fs::path previous_;
};

void BM_CaricaGatti(benchmark::State& state) {
    const InDirectory in(table_of(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        std::vector<app::Gatto> gatti = app::CARICA_GATTI();
        benchmark::DoNotOptimize(gatti.data());
        if (gatti.size() != static_cast<std::size_t>(state.range(0))) state.SkipWithError("short");
    }
}

void BM_Baseline(benchmark::State& state) {
    const InDirectory in(table_of(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        std::ifstream f("MICI.DBF", std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(f),
                                      std::istreambuf_iterator<char>()};
        const std::size_t header =
            static_cast<unsigned char>(bytes[8]) | static_cast<unsigned char>(bytes[9]) << 8;
        const std::size_t length = 109;
        const std::size_t n = (bytes.size() - header) / length;
        struct Key {
            std::string name;
            std::uint32_t recno;
        };
        std::vector<Key> keys;
        keys.reserve(n);
        for (std::size_t r = 0; r < n; ++r) {
            keys.push_back({std::string(&bytes[header + r * length + 1], 100),
                            static_cast<std::uint32_t>(r + 1)});
        }
        std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
            const int c = std::memcmp(a.name.data(), b.name.data(), 100);
            return c != 0 ? c < 0 : a.recno < b.recno;
        });
        std::vector<app::Gatto> gatti;
        gatti.reserve(n);
        for (const Key& k : keys) {
            const char* rec = &bytes[header + (k.recno - 1) * length];
            gatti.push_back({text::trim(text::to_utf8(k.name)),
                             date::from_dbf(std::string_view(rec + 101, 8))});
        }
        benchmark::DoNotOptimize(gatti.data());
    }
}

BENCHMARK(BM_CaricaGatti)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Prints the usual table, then CARICA_GATTI's time over the baseline's.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration) continue;
            times_[r.benchmark_name()] = r.GetAdjustedRealTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const char* n : {"1000", "10000", "100000"}) {
            const auto a = times_.find(std::string("BM_CaricaGatti/") + n);
            const auto b = times_.find(std::string("BM_Baseline/") + n);
            if (a == times_.end() || b == times_.end() || b->second <= 0) continue;
            std::printf("ratio CARICA_GATTI / baseline at %6s cats: %.2f\n", n,
                        a->second / b->second);
        }
    }

  private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (int n : {1000, 10000, 100000}) fs::remove_all(table_of(n));
    return 0;
}
