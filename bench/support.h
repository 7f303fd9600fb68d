// SPDX-License-Identifier: MIT
// What the benchmarks share: cat tables of n cats of varied names and dates,
// each in a temporary directory of its own, a scope that works in one, and a
// reporter that prints the usual table and then the benchmark's ratios.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/gatti.h"
#include "platform/date/date.h"
#include "platform/table/engine.h"

namespace bench {

namespace fs = std::filesystem;

// A directory holding MICI.DBF and MICI.NTX with n cats; made on first use.
inline std::map<int, fs::path>& made_tables() {
    static std::map<int, fs::path> made;
    return made;
}

inline const fs::path& table_of(int n) {
    auto& made = made_tables();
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

// Removes every table made.
inline void remove_tables() {
    for (const auto& [n, dir] : made_tables()) fs::remove_all(dir);
    made_tables().clear();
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

// The times of the runs by name and argument ("BM_Name/100000"), adjusted
// to the benchmark's unit.
using Times = std::map<std::string, double>;

// The console's table, then what print_ratios makes of the times.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    explicit RatioReporter(std::function<void(const Times&)> print_ratios)
        : print_ratios_(std::move(print_ratios)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration) continue;
            // "BM_Name/100000/min_time:2.000" -> "BM_Name/100000"
            std::string name = r.benchmark_name();
            const auto first = name.find('/');
            const auto second = first == std::string::npos ? first : name.find('/', first + 1);
            if (second != std::string::npos) name.resize(second);
            times_[name] = r.GetAdjustedRealTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        print_ratios_(times_);
    }

  private:
    std::function<void(const Times&)> print_ratios_;
    Times times_;
};

}  // namespace bench
