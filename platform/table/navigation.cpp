// SPDX-License-Identifier: MIT
// The record pointer: end and beginning of file, skipping, going to a
// record, appending, deleting, pack and zap.
#include <cerrno>

#include "platform/table/workareas.h"

namespace table {

using namespace detail;

namespace {

// Moves to the position of the controlling order (else to the record
// number), with end of file past the last and the beginning-of-file mark
// before the first.
void move_to(Table& t, long long target, long long size, const char* op) {
    if (target >= size) {
        load_or_report(t, 0, op);
        t.bof = size == 0;
        return;
    }
    t.bof = target < 0;
    if (target < 0) {
        if (size == 0) {
            load_or_report(t, 0, op);
            return;
        }
        target = 0;
    }
    if (t.focus != nullptr) {
        load_or_report(t, t.focus->sorted[static_cast<std::size_t>(target)], op);
        t.pos = static_cast<std::size_t>(target);
        t.pos_valid = true;
    } else {
        load_or_report(t, static_cast<std::uint32_t>(target + 1), op);
    }
}

// A table opened read-only refuses every change, with no retry.
bool writable_or_report(Table& t, const char* op) {
    if (!t.read_only) return true;
    Error e = make_error(Failure::Write, op, t.path, EROFS);
    e.can_retry = false;
    dispatch(e);
    return false;
}

bool needs_exclusive(Table& t, const char* op) {
    if (!t.shared) return true;
    raise(Failure::Exclusive, op, t.path);
    return false;
}

}  // namespace

bool EOF_() {
    const auto t = table_in(areas().current);
    return !t || t->eof;
}

bool BOF() {
    const auto t = table_in(areas().current);
    return !t || t->bof;
}

void DBSKIP(long count) {
    const char* op = "DBSKIP";
    const auto t = require_table(op);
    if (!t) return;
    flush_or_report(*t, op);
    if (count == 0) {
        load_or_report(*t, t->recno, op);
        return;
    }
    long long size = t->count;
    long long at = t->eof ? size : static_cast<long long>(t->recno) - 1;
    if (t->focus != nullptr && built_or_report(*t, *t->focus, op)) {
        size = static_cast<long long>(t->focus->size());
        if (t->eof) {
            at = size;
        } else {
            const std::size_t p = t->focus_position();
            at = p == std::string::npos ? size : static_cast<long long>(p);
        }
    } else if (t->focus != nullptr) {
        return;
    }
    if (t->eof && count > 0) {
        t->bof = false;
        return;
    }
    move_to(*t, at + count, size, op);
}

void DBGOTOP() {
    const char* op = "DBGOTOP";
    const auto t = require_table(op);
    if (!t) return;
    flush_or_report(*t, op);
    go_top(*t, op);
}

void DBGOBOTTOM() {
    const char* op = "DBGOBOTTOM";
    const auto t = require_table(op);
    if (!t) return;
    flush_or_report(*t, op);
    long long size = t->count;
    if (t->focus != nullptr) {
        if (!built_or_report(*t, *t->focus, op)) return;
        size = static_cast<long long>(t->focus->size());
    }
    if (size == 0) {
        load_or_report(*t, 0, op);
        t->bof = true;
        return;
    }
    move_to(*t, size - 1, size, op);
}

void DBGOTO(long recno) {
    const char* op = "DBGOTO";
    const auto t = require_table(op);
    if (!t) return;
    flush_or_report(*t, op);
    const bool inside = recno >= 1 && static_cast<unsigned long>(recno) <= t->count;
    load_or_report(*t, inside ? static_cast<std::uint32_t>(recno) : 0, op);
    t->bof = t->count == 0;
}

bool DBAPPEND() {
    const char* op = "DBAPPEND";
    const auto t = require_table(op);
    if (!t) return false;
    flush_or_report(*t, op);
    for (auto& o : t->orders) {
        if (!built_or_report(*t, *o, op)) return false;
    }
    return with_retry([&]() -> std::optional<Error> {
        const int err = t->append();
        if (err == 0) return std::nullopt;
        Error e = make_error(Failure::Write, op, t->path, err);
        e.can_retry = err != EROFS;
        return e;
    });
}

void DBDELETE() {
    const char* op = "DBDELETE";
    const auto t = require_table(op);
    if (!t || t->eof || !writable_or_report(*t, op)) return;
    t->buffer[0] = dbf::kDeleted;
    t->dirty = true;
}

bool DELETED() {
    const auto t = table_in(areas().current);
    return t && !t->eof && !t->buffer.empty() && t->buffer[0] == dbf::kDeleted;
}

long RECNO() {
    const auto t = table_in(areas().current);
    return t ? static_cast<long>(t->recno) : 0;
}

long LASTREC() {
    const auto t = table_in(areas().current);
    return t ? static_cast<long>(t->count) : 0;
}

namespace {

// Rebuilds every order of the table from its records and writes it anew.
bool rebuild_orders(Table& t, const char* op) {
    bool ok = true;
    for (auto& o : t.orders) {
        ok = with_retry([&]() -> std::optional<Error> {
                 const int err = t.build(*o);
                 if (err == 0) return std::nullopt;
                 return make_error(Failure::Read, op, t.path, err);
             }) &&
             with_retry([&]() -> std::optional<Error> {
                 const int err = t.write_order(*o);
                 if (err == 0) return std::nullopt;
                 return make_error(Failure::Write, op, o->path, err);
             }) &&
             ok;
    }
    return ok;
}

}  // namespace

bool DBPACK() {
    const char* op = "DBPACK";
    const auto t = require_table(op);
    if (!t || !needs_exclusive(*t, op)) return false;
    flush_or_report(*t, op);
    if (!writable_or_report(*t, op)) return false;
    // The live records go to a packed copy that then takes the table's
    // place, so a pack stopped at any moment leaves the table before it or
    // after it: never a record twice, never one lost. Where the table must
    // stay the same file (see io::Replacement) they are moved down over it
    // instead, which a stop can leave with some records twice, none lost.
    const bool ok = with_retry([&]() -> std::optional<Error> {
        std::string rec(static_cast<std::size_t>(t->layout.record_length), ' ');
        bool any_deleted = false;
        for (std::uint32_t r = 1; r <= t->count && !any_deleted; ++r) {
            const int err = t->read_record(r, rec.data());
            if (err != 0) return make_error(Failure::Read, op, t->path, err);
            any_deleted = rec[0] == dbf::kDeleted;
        }
        if (!any_deleted) return std::nullopt;
        const int err = t->rewrite(true);
        if (err == 0) return std::nullopt;
        return make_error(Failure::Write, op, t->path, err);
    });
    const bool orders_ok = rebuild_orders(*t, op);
    go_top(*t, op);
    return ok && orders_ok;
}

bool DBZAP() {
    const char* op = "DBZAP";
    const auto t = require_table(op);
    if (!t || !needs_exclusive(*t, op)) return false;
    if (!writable_or_report(*t, op)) return false;
    t->dirty = false;
    const bool ok = with_retry([&]() -> std::optional<Error> {
        const int err = t->rewrite(false);
        if (err == 0) return std::nullopt;
        return make_error(Failure::Write, op, t->path, err);
    });
    const bool orders_ok = rebuild_orders(*t, op);
    go_top(*t, op);
    return ok && orders_ok;
}

}  // namespace table
