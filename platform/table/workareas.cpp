// SPDX-License-Identifier: MIT
// Work areas and aliases, creating and opening tables, closing them.
#include "platform/table/workareas.h"

#include <cerrno>
#include <vector>

#include "platform/date/date.h"
#include "platform/table/dbf.h"
#include "platform/text/text.h"

namespace table {
namespace detail {

// A function-local static, so the areas are created on first use and shared by every caller.
Areas& areas() {
    static Areas a;
    return a;
}

std::shared_ptr<Table> table_in(int area) {
    const auto it = areas().tables.find(area);
    return it == areas().tables.end() ? nullptr : it->second;
}

std::shared_ptr<Table> require_table(const char* operation) {
    auto t = table_in(areas().current);
    if (!t) raise(Failure::NoTable, operation, "");
    return t;
}

int area_of(std::string_view alias) {
    const std::string wanted = text::upper_ascii(alias);
    for (const auto& [n, t] : areas().tables) {
        if (t->alias == wanted) return n;
    }
    // 0 means no table has that alias.
    return 0;
}

int require_alias(std::string_view alias) {
    // Keeps looking for as long as the handler answers Retry to the missing-alias error; any other
    // answer gives 0.
    for (;;) {
        const int n = area_of(alias);
        if (n != 0) return n;
        if (dispatch(make_error(Failure::NoAlias, text::upper_ascii(alias), "")) != Answer::Retry)
            return 0;
    }
}

void raise(Failure failure, const std::string& operation, const std::string& file, int os_code) {
    dispatch(make_error(failure, operation, file, os_code));
}

bool flush_or_report(Table& t, const char* operation) {
    const bool ok = with_retry([&]() -> std::optional<Error> {
        const int err = t.flush();
        if (err == 0) return std::nullopt;
        return make_error(Failure::Write, operation, t.path, err);
    });
    // When the handler gives up, dirty is cleared: later flushes then return 0 at once and the
    // buffer's changes are not written.
    if (!ok) t.dirty = false;
    return ok;
}

void load_or_report(Table& t, std::uint32_t recno, const char* operation) {
    with_retry([&]() -> std::optional<Error> {
        const int err = t.load(recno);
        if (err == 0) return std::nullopt;
        return make_error(Failure::Read, operation, t.path, err);
    });
}

bool built_or_report(Table& t, Order& o, const char* operation) {
    return with_retry([&]() -> std::optional<Error> {
        const int err = t.ensure_built(o);
        if (err == 0) return std::nullopt;
        return make_error(Failure::Read, operation, t.path, err);
    });
}

void go_top(Table& t, const char* operation) {
    // With a built focus, the top is its first sorted key; with no focus, or one that cannot be
    // built, it is record 1, which is end of file when count is 0.
    if (t.focus != nullptr && built_or_report(t, *t.focus, operation)) {
        if (t.focus->size() == 0) {
            load_or_report(t, 0, operation);
        } else {
            load_or_report(t, t.focus->sorted.front(), operation);
            t.pos = 0;
            t.pos_valid = true;
        }
    } else {
        load_or_report(t, 1, operation);
    }
    // bof follows eof, so an empty table is at both ends.
    t.bof = t.eof;
}

void close_table(int area) {
    auto t = table_in(area);
    // The closing flag turns away a nested close of the same table, such as one made from inside
    // the handler during a retry.
    if (!t || t->closing) return;
    t->closing = true;
    const char* op = "DBCLOSEAREA";
    flush_or_report(*t, op);
    // A table whose count or date is outstanding gets a full header, which also puts the end mark
    // after the last record.
    if (t->appended) {
        with_retry([&]() -> std::optional<Error> {
            const int err = t->write_header();
            if (err == 0) return std::nullopt;
            return make_error(Failure::Write, op, t->path, err);
        });
    }
    for (auto& o : t->orders) {
        if (o->changed) {
            with_retry([&]() -> std::optional<Error> {
                const int err = t->write_order(*o);
                if (err == 0) return std::nullopt;
                return make_error(Failure::Write, op, o->path, err);
            });
        }
        with_retry([&]() -> std::optional<Error> {
            // Only an order file that has been written is synced.
            const int err = o->written ? o->file.sync() : 0;
            if (err == 0) return std::nullopt;
            return make_error(Failure::Write, op, o->path, err);
        });
        o->file.close();
    }
    if (t->written) {
        with_retry([&]() -> std::optional<Error> {
            const int err = t->file.sync();
            if (err == 0) return std::nullopt;
            return make_error(Failure::Write, op, t->path, err);
        });
    }
    t->file.close();
    // Orders are cleared after each file is closed, and the focus is dropped with them.
    t->orders.clear();
    t->focus = nullptr;
    // The handler may have closed it meanwhile; erase only this table.
    const auto it = areas().tables.find(area);
    if (it != areas().tables.end() && it->second == t) areas().tables.erase(it);
}

namespace {

// Counts up from 1 over the areas in the map's iteration order and stops at the first gap; with
// areas 1, 2 and 4 visited in that order it gives 3.
int lowest_free_area() {
    int n = 1;
    for (const auto& [area, t] : areas().tables) {
        if (area != n) break;
        ++n;
    }
    return n;
}

// Like the tag of an index, but letter case is kept: "data/cust.dbf" gives "cust".
std::string base_name(std::string_view file) {
    const auto slash = file.rfind('/');
    std::string_view base = slash == std::string_view::npos ? file : file.substr(slash + 1);
    const auto dot = base.find('.');
    return std::string(dot == std::string_view::npos ? base : base.substr(0, dot));
}

// Opens and reads the table's layout; an error when it cannot be used.
std::optional<Error> open_table(Table& t, const std::string& name, bool shared, bool read_only) {
    const char* op = "DBUSEAREA";
    const std::string path = io::resolve_existing(name);
    if (path.empty()) return make_error(Failure::OpenTable, op, name, ENOENT);
    int err = t.file.open_existing(path, read_only);
    // The lock is exclusive unless the table is opened shared, and it is taken before leftovers
    // are removed.
    if (err == 0) err = t.file.lock(!shared);
    if (err != 0) {
        t.file.close();
        return make_error(Failure::OpenTable, op, name, err);
    }
    if (!shared && !read_only) io::remove_leftovers(path);
    const std::int64_t length = t.file.size(&err);
    // The file stays open on this path, and the next retry opens it again.
    if (err != 0) return make_error(Failure::OpenTable, op, name, err);

    auto corrupt = [&]() {
        t.file.close();
        return make_error(Failure::TableCorrupt, op, name);
    };
    std::uint8_t first[dbf::kHeaderSize] = {};
    if (length < dbf::kHeaderSize) return corrupt();
    if ((err = t.file.read_at(0, first, sizeof first)) != 0) {
        t.file.close();
        return make_error(Failure::OpenTable, op, name, err);
    }
    // The descriptors are read no further than the stated header length or
    // the file's end, whichever comes first.
    const std::size_t wanted =
        std::min<std::size_t>(dbf::header_bytes_needed(first), static_cast<std::size_t>(length));
    std::vector<std::uint8_t> head(wanted);
    if ((err = t.file.read_at(0, head.data(), head.size())) != 0) {
        t.file.close();
        return make_error(Failure::OpenTable, op, name, err);
    }
    if (dbf::parse_header(head.data(), head.size(), length, &t.layout) != dbf::ReadResult::Ok) {
        return corrupt();
    }
    t.path = path;
    t.shared = shared;
    t.read_only = read_only;
    // The count comes from the file's length, not from the header's count.
    t.count = dbf::record_count(t.layout, length);
    // A header that counts fewer records than the file holds (a stop
    // between a record and its count) is put right at the close.
    t.appended = !read_only && t.layout.header_count != t.count;
    return std::nullopt;
}

}  // namespace
}  // namespace detail

using namespace detail;

bool FILE(const std::string& name) { return !io::resolve_existing(name).empty(); }

bool DBCREATE(const std::string& file, const std::vector<FieldSpec>& fields) {
    const char* op = "DBCREATE";
    const std::string name = io::with_default_extension(file, ".DBF");
    dbf::Layout layout;
    if (!dbf::make_layout(fields, &layout)) {
        raise(Failure::Argument, op, name);
        return false;
    }
    return with_retry([&]() -> std::optional<Error> {
        const std::string path = io::resolve_for_create(name);
        // A file that another process holds open for its use is not replaced.
        io::File existing;
        // The existing file is opened for replacement under an exclusive lock before leftovers are
        // removed and the new empty table is committed.
        int err = existing.open_to_replace(path, true);
        if (err == 0) {
            io::remove_leftovers(path);
            io::Replacement replacement;
            err = replacement.begin(path, existing);
            if (err == 0) {
                const std::string bytes = dbf::empty_file(layout, date::today());
                err = replacement.write_at(0, bytes.data(), bytes.size());
            }
            if (err == 0) err = replacement.commit();
        }
        if (err == 0) return std::nullopt;
        return make_error(Failure::CreateTable, op, name, err);
    });
}

bool DBUSEAREA(bool new_area, const std::string& /*driver*/, const std::string& file,
               const std::string& alias, bool shared, bool read_only) {
    Areas& a = areas();
    int area = a.current;
    // Either a free area is chosen, or the table now in the current area is closed; the current
    // area changes even if the open then fails.
    if (new_area || area <= 0) {
        area = lowest_free_area();
    } else {
        close_table(area);
    }
    a.current = area;

    const std::string name = io::with_default_extension(file, ".DBF");
    const std::string wanted_alias = text::upper_ascii(alias.empty() ? base_name(file) : alias);
    const int holder = area_of(wanted_alias);
    // The alias may belong to the area being reused, but not to any other area.
    if (holder != 0 && holder != area) {
        raise(Failure::DuplicateAlias, "DBUSEAREA", name);
        return false;
    }
    auto t = std::make_shared<Table>();
    const bool ok = with_retry([&]() { return open_table(*t, name, shared, read_only); });
    if (!ok) return false;
    t->alias = wanted_alias;
    a.tables[area] = t;
    // neterr is cleared only after a successful open.
    clear_neterr();
    go_top(*t, "DBUSEAREA");
    return true;
}

void DBCLOSEAREA() { close_table(areas().current); }

void DBCLOSEALL() {
    std::vector<int> open;
    // Area numbers are copied first because close_table erases entries from the map while it runs.
    for (const auto& [n, t] : areas().tables) open.push_back(n);
    for (int n : open) close_table(n);
    // The current area goes back to 1 after everything is closed.
    areas().current = 1;
}

int SELECT(const std::string& alias) { return area_of(alias); }

int SELECT() { return areas().current; }

void DBSELECTAREA(int area) {
    // 0 selects the lowest free area; negative numbers leave the selection as it was.
    if (area == 0) {
        areas().current = lowest_free_area();
    } else if (area > 0) {
        areas().current = area;
    }
}

std::string ALIAS() {
    const auto t = table_in(areas().current);
    return t ? t->alias : std::string();
}

void with_alias(const std::string& alias, const std::function<void()>& fn) {
    const int area = require_alias(alias);
    if (area == 0) return;
    // The destructor restores the earlier area when fn returns or throws.
    struct Restore {
        int previous;
        ~Restore() { areas().current = previous; }
    } restore{areas().current};
    areas().current = area;
    fn();
}

std::vector<AreaInfo> open_areas() {
    std::vector<AreaInfo> out;
    for (const auto& [n, t] : areas().tables) {
        // Each entry gives the area number, the alias, the absolute path, the record number and
        // the record count.
        out.push_back({n, t->alias, io::absolute(t->path), static_cast<long>(t->recno),
                       static_cast<long>(t->count)});
    }
    return out;
}

}  // namespace table
