// SPDX-License-Identifier: MIT
// The engine's errors: what each kind of failure says (English, or Italian
// once "IT" is selected), its codes and its choices, and the dispatch that
// keeps the engine's quiet failures and hands the rest to the fault layer.
#pragma once

#include <string>

#include "platform/fault/fault.h"
#include "platform/table/engine.h"

namespace table::detail {

using fault::Answer;
using fault::Error;

enum class Failure {
    CreateTable,     // 1004: a table cannot be created
    OpenTable,       // 1001: a table cannot be opened
    CreateIndex,     // 1006: an index cannot be created
    OpenIndex,       // 1003: an index cannot be opened
    TableCorrupt,    // 1012: a table's header or descriptors cannot be read
    IndexCorrupt,    // 1012: an index header not of the layout; no choice
    NoTable,         // 2001: no table in the work area
    NoAlias,         // 1002: no work area has the alias; retry only
    DuplicateAlias,  // 1005: the alias is already taken by another area
    NoField,         // 1009: the table has no field of that name
    Read,            // 1010: a read of an open file failed
    Write,           // 1011: a write of an open file failed
    DataType,        // 1020: a value the field cannot hold
    Exclusive,       // 1023: the operation needs exclusive use
    Argument,        // 1021: a structure or key that the engine cannot make
};

// The error of that kind, with its description in the selected language.
Error make_error(Failure failure, const std::string& operation, const std::string& file,
                 int os_code = 0);

// Takes the quiet way for an open refused for sharing or access, else
// raises the error through the fault layer's installed handler; the answer,
// lowered to Default when the error does not allow it.
Answer dispatch(const Error& error);

// Marks a successful open: the network-error flag goes down.
void clear_neterr();

}  // namespace table::detail
