// SPDX-License-Identifier: MIT
// The work areas: numbered from 1, each empty or holding one open table
// under an alias; one of them is current. Shared by the engine's modules.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/table/errors.h"
#include "platform/table/table.h"

namespace table::detail {

struct Areas {
    std::map<int, std::shared_ptr<Table>> tables;  // only the areas in use
    int current = 1;
};
Areas& areas();

// The table of an area, or none.
std::shared_ptr<Table> table_in(int area);
// The current area's table; without one raises "Workarea not in use" for
// the operation and gives none.
std::shared_ptr<Table> require_table(const char* operation);
// The area holding the alias (case-insensitive), 0 when none.
int area_of(std::string_view alias);
// The area holding the alias; a missing alias raises "Alias does not exist"
// (retry or quit) until it is found or the handler stops asking.
int require_alias(std::string_view alias);

// Repeats the attempt while it fails and the handler answers Retry; true
// when it succeeded in the end.
template <class Attempt>
bool with_retry(Attempt&& attempt) {
    for (;;) {
        const std::optional<Error> error = attempt();
        if (!error) return true;
        if (dispatch(*error) != Answer::Retry) return false;
    }
}

// Raises an error whose answer changes nothing but the outcome.
void raise(Failure failure, const std::string& operation, const std::string& file, int os_code = 0);

// Writes the pending record of the table, reporting a failure; false when
// it could not be written (the change is then dropped).
bool flush_or_report(Table& t, const char* operation);
// Loads a record, reporting a read failure.
void load_or_report(Table& t, std::uint32_t recno, const char* operation);
// Reads the order from the records when it is not yet; false after a
// reported failure.
bool built_or_report(Table& t, Order& o, const char* operation);

// Moves to the first record of the controlling order (else record 1).
void go_top(Table& t, const char* operation);

// Closes the table: pending record, header and changed orders written,
// everything flushed to disk, files closed; the area becomes free.
void close_table(int area);

}  // namespace table::detail
