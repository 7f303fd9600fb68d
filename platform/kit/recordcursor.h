// SPDX-License-Identifier: MIT
// The walk a grid takes through its rows: a current row that moves in the
// rows' order, a count, and the cells of the current row. The grid keeps no
// copy of the rows; it reads them through a cursor whenever it lays them out.
#pragma once

#include <string>

#include "platform/table/engine.h"

namespace kit {

class TCColumn;

class RecordCursor {
  public:
    virtual ~RecordCursor() = default;

    // True when there are rows to walk at all (a table is open).
    virtual bool open() const = 0;
    // The number of rows; 0 when none or not open.
    virtual long count() const = 0;

    // The identity of the current row (a record number), and the move back
    // to a row so identified.
    virtual long record() const = 0;
    virtual void go_to(long record) = 0;
    // Position (1-based) of the current row in the order; 0 past the end.
    virtual long position() const = 0;
    virtual void go_to_position(long position) = 0;

    virtual void go_top() = 0;
    virtual void go_bottom() = 0;
    // Moves by up to n rows (back when negative), stopping on the first or
    // the last row; returns how far it moved.
    virtual long skip(long n) = 0;
    // True past the last row, so also when there are none.
    virtual bool at_end() const = 0;

    // Makes the order of that tag the one the walk follows; the current row
    // stays.
    virtual void set_order(const std::string& tag) = 0;

    // The column's value in the current row, through its data closure.
    virtual table::Value read(const TCColumn& column) = 0;
    // Stores a value in the column of the current row; false when the store
    // failed, whatever way it failed, and the field then keeps its value.
    virtual bool write(const TCColumn& column, const table::Value& value) = 0;
};

}  // namespace kit
