// SPDX-License-Identifier: MIT
// Orders: creating an index bag, the order list of an area, rebuilding,
// the controlling order, seeking and positions in the order.
#include <cerrno>
#include <cstring>

#include "platform/table/workareas.h"
#include "platform/text/text.h"

namespace table {

using namespace detail;

namespace {

// Takes the name after the last slash, cuts it at the first dot and upper-cases it, so
// "/data/cust.ntx" gives "CUST" and "a.b.ntx" gives "A"; ORDSETFOCUS compares its upper-cased
// argument against this tag.
std::string tag_of(std::string_view path) {
    const auto slash = path.rfind('/');
    std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const auto dot = base.find('.');
    return text::upper_ascii(dot == std::string_view::npos ? base : base.substr(0, dot));
}

// Closes an order of the table that uses that file, writing it first when
// it changed.
void close_order_of(Table& t, const std::string& path, const char* op) {
    // Paths are unique in the list, because ORDLISTADD skips a path that is already present, so
    // the loop returns after the first match.
    for (auto it = t.orders.begin(); it != t.orders.end(); ++it) {
        if ((*it)->path != path) continue;
        Order& o = **it;
        // A changed order is written before it goes, and the write is retried for as long as the
        // handler asks for it.
        if (o.changed) {
            with_retry([&]() -> std::optional<Error> {
                const int err = t.write_order(o);
                return err == 0 ? std::nullopt
                                : std::optional(make_error(Failure::Write, op, o.path, err));
            });
        }
        if (o.written) o.file.sync();
        // The focus must not point into the order that erase is about to destroy, so it falls back
        // to no controlling order.
        if (t.focus == &o) t.focus = nullptr;
        t.orders.erase(it);
        // The cached position belongs to an order that may have just gone away.
        t.pos_valid = false;
        return;
    }
}

// The field a stored key expression names: "FIELD" or "ALIAS->FIELD" with
// the table's own alias, letter case aside; -1 for anything else.
int field_of_expression(const Table& t, const std::string& expression) {
    // The expression is read from its stored bytes, so "cust -> name" with alias CUST gives the
    // index of field NAME, while an expression naming another alias gives -1.
    std::string e = text::trim(text::to_utf8(expression));
    const auto arrow = e.find("->");
    if (arrow != std::string::npos) {
        if (text::upper_ascii(text::trim(e.substr(0, arrow))) != t.alias) return -1;
        e = text::trim(e.substr(arrow + 2));
    }
    return t.field_index(e);
}

}  // namespace

// Only a non-unique key is accepted; unique set to true is refused as a bad argument, like a
// missing closure or an expression too long for the header.
bool DBCREATEINDEX(const std::string& bag, const std::string& key_text, std::function<Value()> key,
                   bool unique) {
    const char* op = "DBCREATEINDEX";
    const auto t = require_table(op);
    if (!t) return false;
    flush_or_report(*t, op);
    const std::string name = io::with_default_extension(bag, ".NTX");
    const std::optional<std::string> expression = text::from_utf8(key_text);
    if (!key || unique || !expression || expression->size() >= ntx::kExpressionSize) {
        raise(Failure::Argument, op, name);
        return false;
    }

    // The key's length is that of its value on a blank record.
    const std::uint32_t saved = t->recno;
    load_or_report(*t, 0, op);
    const Value blank = key();
    load_or_report(*t, saved, op);
    int key_length = 0;
    // A date key always takes 8 bytes; a string key takes its byte length, so a blank 10-wide
    // character field gives 10.
    if (std::holds_alternative<date::Date>(blank)) {
        key_length = 8;
    } else {
        key_length = static_cast<int>(
            text::from_utf8(std::get<std::string>(blank)).value_or(std::string()).size());
    }
    if (key_length < 1 || key_length > ntx::kMaxKeyLength) {
        raise(Failure::Argument, op, name);
        return false;
    }

    // The same Order is filled again on each retry, and the table only takes it after the whole
    // lambda succeeds.
    auto order = std::make_unique<Order>();
    const bool ok = with_retry([&]() -> std::optional<Error> {
        const std::string path = io::resolve_for_create(name);
        // Any open order on the same file is written out and dropped first, so the list never
        // holds two orders for one path.
        close_order_of(*t, path, op);
        io::remove_leftovers(path);
        // An index that another process holds, or that may not be written,
        // is not replaced. The new file takes its place whole, locked.
        int err = order->file.open_to_replace(path, !t->shared);
        if (err != 0) return make_error(Failure::CreateIndex, op, name, err);
        order->path = path;
        order->tag = tag_of(path);
        order->closure = key;
        order->key_length = key_length;
        order->header = ntx::Header{};
        order->header.key_length = key_length;
        order->header.expression = *expression;
        // Building reads every record into keys and sorts them; writing then puts the image on
        // disk and clears changed.
        err = t->build(*order);
        if (err != 0) return make_error(Failure::Read, op, t->path, err);
        err = t->write_order(*order);
        if (err != 0) {
            order->file.close();
            return make_error(Failure::CreateIndex, op, name, err);
        }
        return std::nullopt;
    });
    if (!ok) return false;
    t->orders.push_back(std::move(order));
    // The new order becomes the controlling one at once, and go_top moves to its first key.
    t->focus = t->orders.back().get();
    go_top(*t, op);
    return true;
}

// Each call to close_order_of removes the front entry, so the loop ends once the list is empty and
// every changed order has been written.
void ORDLISTCLEAR() {
    const char* op = "ORDLISTCLEAR";
    const auto t = require_table(op);
    if (!t) return;
    flush_or_report(*t, op);
    while (!t->orders.empty()) close_order_of(*t, t->orders.front()->path, op);
}

bool ORDLISTADD(const std::string& bag) {
    const char* op = "ORDLISTADD";
    const auto t = require_table(op);
    if (!t) return false;
    flush_or_report(*t, op);
    const std::string name = io::with_default_extension(bag, ".NTX");
    auto order = std::make_unique<Order>();
    const bool ok = with_retry([&]() -> std::optional<Error> {
        const std::string path = io::resolve_existing(name);
        // An empty resolved path means no such file, which is reported as ENOENT.
        if (path.empty()) return make_error(Failure::OpenIndex, op, name, ENOENT);
        for (const auto& o : t->orders) {
            // Returning success here leaves order->file closed, which is what tells the caller
            // below that nothing was added.
            if (o->path == path) return std::nullopt;  // already in the list
        }
        // As for the table: only an opening for exclusive, writable use
        // clears what a stopped rewrite left behind.
        if (!t->shared && !t->read_only) io::remove_leftovers(path);
        int err = order->file.open_existing(path, t->read_only);
        if (err == 0) err = order->file.lock(!t->shared);
        if (err != 0) {
            order->file.close();
            return make_error(Failure::OpenIndex, op, name, err);
        }
        auto corrupt = [&]() {
            order->file.close();
            return make_error(Failure::IndexCorrupt, op, name);
        };
        const std::int64_t length = order->file.size(&err);
        if (err != 0) {
            order->file.close();
            return make_error(Failure::OpenIndex, op, name, err);
        }
        // A file shorter than one page cannot hold a header and counts as corrupt.
        if (length < ntx::kPageSize) return corrupt();
        std::uint8_t page[ntx::kPageSize];
        if ((err = order->file.read_at(0, page, sizeof page)) != 0) {
            order->file.close();
            return make_error(Failure::OpenIndex, op, name, err);
        }
        ntx::Header h;
        // parse_header receives the file length as well as the page.
        if (ntx::parse_header(page, length, &h) != ntx::ReadResult::Ok) return corrupt();
        // Only plain ascending orders on one field are kept by this engine.
        const int field = field_of_expression(*t, h.expression);
        // The key must be the field's full width: a 10-wide NAME field needs key_length 10;
        // unique, descending, conditional or decimal keys are refused as corrupt.
        if (field < 0 || h.unique || h.descending || !h.condition.empty() || h.key_decimals != 0 ||
            h.key_length != t->layout.fields[static_cast<std::size_t>(field)].width) {
            return corrupt();
        }
        order->path = path;
        order->tag = tag_of(path);
        order->field = field;
        order->key_length = h.key_length;
        order->header = h;
        // root is set to 0 and the order is not built yet; its keys come from the records when it
        // is first needed.
        order->header.root = 0;
        return std::nullopt;
    });
    if (!ok) return false;
    if (!order->file.is_open()) return true;  // it was in the list already
    t->orders.push_back(std::move(order));
    // An added order takes focus only when none is set, so adding to a list keeps the current
    // controlling order.
    if (t->focus == nullptr) {
        t->focus = t->orders.back().get();
        t->pos_valid = false;
    }
    return true;
}

// Rebuilding requires exclusive use; a shared table is refused before anything is touched.
bool ORDLISTREBUILD() {
    const char* op = "ORDLISTREBUILD";
    const auto t = require_table(op);
    if (!t) return false;
    if (t->shared) {
        raise(Failure::Exclusive, op, t->path);
        return false;
    }
    flush_or_report(*t, op);
    bool ok = true;
    for (auto& o : t->orders) {
        // ok is put last in the && chain so every order is still built and written after an
        // earlier one fails; with three orders and a failure on the second, the third is rebuilt
        // and false is returned.
        ok = with_retry([&]() -> std::optional<Error> {
                 const int err = t->build(*o);
                 return err == 0 ? std::nullopt
                                 : std::optional(make_error(Failure::Read, op, t->path, err));
             }) &&
             with_retry([&]() -> std::optional<Error> {
                 const int err = t->write_order(*o);
                 return err == 0 ? std::nullopt
                                 : std::optional(make_error(Failure::Write, op, o->path, err));
             }) &&
             ok;
    }
    go_top(*t, op);
    return ok;
}

bool ORDSETFOCUS(const std::string& tag) {
    const auto t = require_table("ORDSETFOCUS");
    if (!t) return false;
    // An empty tag clears the focus, and the table then runs in record order.
    if (tag.empty()) {
        t->focus = nullptr;
        t->pos_valid = false;
        return true;
    }
    const std::string wanted = text::upper_ascii(tag);
    for (auto& o : t->orders) {
        if (o->tag == wanted) {
            t->focus = o.get();
            t->pos_valid = false;
            return true;
        }
    }
    return false;
}

// Returns whether a key starting with the prefix exists; with soft set, a miss still moves to the
// position found, if there is one.
bool DBSEEK(std::string_view key_prefix, bool soft) {
    const char* op = "DBSEEK";
    const auto t = require_table(op);
    if (!t) return false;
    flush_or_report(*t, op);
    const std::optional<std::string> prefix = text::from_utf8(key_prefix);
    // With no focus, a prefix that cannot be converted, or an order that cannot be built, the seek
    // fails and the table goes to end of file.
    if (t->focus == nullptr || !prefix || !built_or_report(*t, *t->focus, op)) {
        load_or_report(*t, 0, op);
        return false;
    }
    Order& o = *t->focus;
    // A prefix longer than the key is cut to the key length, so "SMITHSON" against a 5-byte key
    // seeks "SMITH".
    const std::string p = prefix->substr(0, static_cast<std::size_t>(o.key_length));
    const std::size_t at = o.lower_bound_prefix(p);
    const bool found = at < o.size() && std::memcmp(o.key(o.sorted[at]), p.data(), p.size()) == 0;
    // bof is cleared on every path, a miss included.
    t->bof = false;
    if (at < o.size() && (found || soft)) {
        load_or_report(*t, o.sorted[at], op);
        // load cleared pos_valid, so the known position is set again only after it.
        t->pos = at;
        t->pos_valid = true;
    } else {
        load_or_report(*t, 0, op);
    }
    return found;
}

// Returns the 1-based position of the current record in the controlling order, the record number
// when there is no focus, and 0 at end of file or when the record is not in the order.
long ORDKEYNO() {
    const auto t = table_in(areas().current);
    if (!t || t->eof) return 0;
    if (t->focus == nullptr) return static_cast<long>(t->recno);
    if (!built_or_report(*t, *t->focus, "ORDKEYNO")) return 0;
    const std::size_t p = t->focus_position();
    return p == std::string::npos ? 0 : static_cast<long>(p + 1);
}

long ORDKEYCOUNT() {
    const auto t = table_in(areas().current);
    if (!t) return 0;
    // Without focus this is the record count; with it, the number of keys in the built order.
    if (t->focus == nullptr) return static_cast<long>(t->count);
    if (!built_or_report(*t, *t->focus, "ORDKEYCOUNT")) return 0;
    return static_cast<long>(t->focus->size());
}

// Positions are 1-based; any position outside 1..size, 0 and negative values included, leaves the
// table at end of file.
void ORDKEYGOTO(long position) {
    const char* op = "ORDKEYGOTO";
    const auto t = require_table(op);
    if (!t) return;
    flush_or_report(*t, op);
    t->bof = false;
    if (t->focus == nullptr) {
        // The comparison is made as unsigned only after position >= 1 has been checked, so a
        // negative position never wraps to a large value.
        const bool inside = position >= 1 && static_cast<unsigned long>(position) <= t->count;
        load_or_report(*t, inside ? static_cast<std::uint32_t>(position) : 0, op);
        return;
    }
    if (!built_or_report(*t, *t->focus, op)) return;
    Order& o = *t->focus;
    if (position < 1 || static_cast<unsigned long>(position) > o.size()) {
        load_or_report(*t, 0, op);
        return;
    }
    // Position 3 loads the record number held at sorted[2].
    load_or_report(*t, o.sorted[static_cast<std::size_t>(position - 1)], op);
    t->pos = static_cast<std::size_t>(position - 1);
    t->pos_valid = true;
}

}  // namespace table
