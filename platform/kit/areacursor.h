// SPDX-License-Identifier: MIT
// The record cursor over a work area of the table engine: the rows are the
// area's records in its controlling order.
#pragma once

#include "platform/kit/recordcursor.h"

namespace kit {

class AreaCursor : public RecordCursor {
  public:
    // Area 0: whatever area is current at each operation. Each operation
    // makes its area current for its length and the one before current again.
    explicit AreaCursor(int area) : area_(area) {}

    int area() const { return area_; }

    bool open() const override;
    long count() const override;
    long record() const override;
    void go_to(long record) override;
    long position() const override;
    void go_to_position(long position) override;
    void go_top() override;
    void go_bottom() override;
    long skip(long n) override;
    bool at_end() const override;
    void set_order(const std::string& tag) override;
    table::Value read(const TCColumn& column) override;
    bool write(const TCColumn& column, const table::Value& value) override;

  private:
    int area_;
};

}  // namespace kit
