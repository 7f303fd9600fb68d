// SPDX-License-Identifier: MIT
// Field access: by alias, and through get/set closures on an area. Texts are
// UTF-8 here and Windows-1252 in the record.
#include <cerrno>

#include "platform/date/date.h"
#include "platform/table/workareas.h"
#include "platform/text/text.h"

namespace table {

using namespace detail;

namespace {

Value read_field(const Table& t, int index) {
    const dbf::Field& f = t.layout.fields[static_cast<std::size_t>(index)];
    const std::string_view bytes(t.buffer.data() + f.offset, static_cast<std::size_t>(f.width));
    if (f.type == 'D') return date::from_dbf(bytes);
    return text::to_utf8(bytes);
}

// Puts the value into the record buffer; the record is written when the
// pointer leaves it. Nothing is stored at end of file.
void write_field(Table& t, int index, const Value& value, const char* op) {
    if (t.eof) return;
    const dbf::Field& f = t.layout.fields[static_cast<std::size_t>(index)];
    if (t.read_only) {
        Error e = make_error(Failure::Write, op, t.path, EROFS);
        e.can_retry = false;
        dispatch(e);
        return;
    }
    std::string bytes;
    if (f.type == 'D') {
        const auto* d = std::get_if<date::Date>(&value);
        if (d == nullptr) {
            raise(Failure::DataType, op, t.path);
            return;
        }
        bytes = date::to_dbf(*d);
    } else {
        const auto* s = std::get_if<std::string>(&value);
        const std::optional<std::string> encoded =
            s == nullptr ? std::nullopt : text::from_utf8(*s);
        if (!encoded) {
            // A date for a text, or a character the table cannot hold.
            raise(Failure::DataType, op, t.path);
            return;
        }
        bytes = *encoded;
    }
    bytes.resize(static_cast<std::size_t>(f.width), ' ');
    t.buffer.replace(static_cast<std::size_t>(f.offset), bytes.size(), bytes);
    t.dirty = true;
}

// The field's index in the table, raising "Field does not exist" when none.
int field_or_report(const Table& t, const std::string& field, const char* op) {
    const int index = t.field_index(field);
    if (index < 0)
        raise(Failure::NoField, op + std::string(" ") + text::upper_ascii(field), t.path);
    return index;
}

}  // namespace

Value field_get(const std::string& alias, const std::string& field) {
    const char* op = "FIELDGET";
    const auto t = table_in(require_alias(alias));
    if (!t) return std::string();
    const int index = field_or_report(*t, field, op);
    if (index < 0) return std::string();
    return read_field(*t, index);
}

void field_put(const std::string& alias, const std::string& field, const Value& value) {
    const char* op = "FIELDPUT";
    const auto t = table_in(require_alias(alias));
    if (!t) return;
    const int index = field_or_report(*t, field, op);
    if (index < 0) return;
    write_field(*t, index, value, op);
}

FieldBlock FIELDWBLOCK(const std::string& field, int area) {
    return [field, area](const std::optional<Value>& value) -> Value {
        const char* op = "FIELDWBLOCK";
        const auto t = table_in(area);
        if (!t) {
            raise(Failure::NoTable, op, "");
            return value.value_or(Value(std::string()));
        }
        const int index = field_or_report(*t, field, op);
        if (index < 0) return value.value_or(Value(std::string()));
        if (!value) return read_field(*t, index);
        write_field(*t, index, *value, op);
        return *value;
    };
}

}  // namespace table
