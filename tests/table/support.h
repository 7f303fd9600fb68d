// SPDX-License-Identifier: MIT
// Helpers of the engine tests: a fresh working directory per test, a
// scripted error handler that records what it was asked, and file bytes.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <variant>
#include <vector>

#include "platform/date/date.h"
#include "platform/table/engine.h"
#include "support/scripted_handler.h"
#include "support/workspace.h"

namespace table_test {

namespace fs = std::filesystem;

// The engine raises its errors through the fault layer; its tests name the
// fault layer's types unqualified.
using fault::Answer;
using fault::Error;
using felimetro_test::ScriptedHandler;

// The engine's tests run in English.
class EngineTest : public felimetro_test::Workspace {
  protected:
    void SetUp() override {
        Workspace::SetUp();
        table::set_language("EN");
    }
};

inline std::vector<std::uint8_t> read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_file(const fs::path& p, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

inline unsigned le16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b.at(at) | (b.at(at + 1) << 8);
}
inline std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b.at(at) | (b.at(at + 1) << 8) | (b.at(at + 2) << 16) |
           (static_cast<std::uint32_t>(b.at(at + 3)) << 24);
}

// The cat table's structure.
inline std::vector<table::FieldSpec> cat_fields() {
    return {{"NOME", 'C', 100, 0}, {"DATA", 'D', 8, 0}};
}

// Key closure reading NOME of alias MICI.
inline table::Value mici_nome() { return table::field_get("MICI", "NOME"); }

// Creates MICI.DBF holding the names (and dates) given, in that record order.
inline void make_cats(const std::vector<std::pair<std::string, date::Date>>& cats) {
    ASSERT_TRUE(table::DBCREATE("MICI.DBF", cat_fields()));
    ASSERT_TRUE(table::DBUSEAREA(true, "", "MICI", "MICI"));
    for (const auto& [name, born] : cats) {
        ASSERT_TRUE(table::DBAPPEND());
        table::field_put("MICI", "NOME", name);
        table::field_put("MICI", "DATA", born);
    }
    table::with_alias("MICI", [] { table::DBCLOSEAREA(); });
}

// The opening every user of the cat table makes: exclusive use in a new
// work area, the name index created when missing, made the only order and
// rebuilt.
inline void open_cat_table() {
    table::DBUSEAREA(true, "", "MICI", "MICI");
    if (!table::FILE("MICI.NTX")) table::DBCREATEINDEX("MICI", "MICI->NOME", mici_nome);
    table::ORDLISTCLEAR();
    table::ORDLISTADD("MICI");
    table::ORDLISTREBUILD();
}

// The trimmed names of the open cat table in its controlling order.
inline std::vector<std::string> names_in_order() {
    std::vector<std::string> out;
    for (table::DBGOTOP(); !table::EOF_(); table::DBSKIP(1)) {
        std::string n = std::get<std::string>(table::field_get("MICI", "NOME"));
        n.erase(n.find_last_not_of(' ') + 1);
        out.push_back(n);
    }
    return out;
}

// The names a reader finds that trusts the header's record count rather
// than the file's length, as several dBase libraries do.
inline std::vector<std::string> header_trusting_names(const fs::path& table) {
    const std::vector<std::uint8_t> f = read_file(table);
    std::vector<std::string> out;
    if (f.size() < 32) return out;
    const std::uint32_t count = le32(f, 4);
    const unsigned header = le16(f, 8);
    const unsigned length = le16(f, 10);
    for (std::uint32_t r = 0; r < count; ++r) {
        const std::size_t at = header + static_cast<std::size_t>(r) * length;
        if (at + length > f.size()) break;
        std::string n(reinterpret_cast<const char*>(&f[at + 1]), 100);
        n.erase(n.find_last_not_of(' ') + 1);
        out.push_back(n);
    }
    return out;
}

// Names of the files in the folder that are not the table, its index or
// the error log: what a stopped write could have left behind.
inline std::vector<std::string> strays(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string n = e.path().filename().string();
        if (n != "MICI.DBF" && n != "MICI.NTX") out.push_back(n);
    }
    return out;
}

}  // namespace table_test
