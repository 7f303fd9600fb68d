// SPDX-License-Identifier: MIT
#include "platform/kit/areacursor.h"

#include "platform/fault/fault.h"
#include "platform/kit/browse.h"

namespace kit {
namespace {

// Makes a work area current for the life of a scope, and the area that was
// current before current again at its end. Area 0 leaves the current area
// as it is.
class AreaScope {
  public:
    explicit AreaScope(int area) : prev_(table::SELECT()) {
        if (area > 0 && area != prev_) table::DBSELECTAREA(area);
    }
    ~AreaScope() {
        if (table::SELECT() != prev_) table::DBSELECTAREA(prev_);
    }
    AreaScope(const AreaScope&) = delete;
    AreaScope& operator=(const AreaScope&) = delete;

  private:
    int prev_;
};

}  // namespace

bool AreaCursor::open() const {
    AreaScope scope(area_);
    return !table::ALIAS().empty();
}

long AreaCursor::count() const {
    AreaScope scope(area_);
    return table::ALIAS().empty() ? 0 : table::LASTREC();
}

long AreaCursor::record() const {
    AreaScope scope(area_);
    return table::RECNO();
}

void AreaCursor::go_to(long record) {
    AreaScope scope(area_);
    table::DBGOTO(record);
}

long AreaCursor::position() const {
    AreaScope scope(area_);
    return table::ORDKEYNO();
}

void AreaCursor::go_to_position(long position) {
    AreaScope scope(area_);
    table::ORDKEYGOTO(position);
}

void AreaCursor::go_top() {
    AreaScope scope(area_);
    table::DBGOTOP();
}

void AreaCursor::go_bottom() {
    AreaScope scope(area_);
    table::DBGOBOTTOM();
}

long AreaCursor::skip(long n) {
    AreaScope scope(area_);
    // One record at a time, so that the first and the last record stop the
    // walk instead of the beginning or the end of the file.
    long moved = 0;
    while (moved < n) {
        table::DBSKIP(1);
        if (table::EOF_()) {
            table::DBSKIP(-1);
            break;
        }
        ++moved;
    }
    while (moved > n) {
        table::DBSKIP(-1);
        if (table::BOF()) break;
        --moved;
    }
    return moved;
}

bool AreaCursor::at_end() const {
    AreaScope scope(area_);
    return table::EOF_();
}

void AreaCursor::set_order(const std::string& tag) {
    AreaScope scope(area_);
    if (!table::ALIAS().empty()) table::ORDSETFOCUS(tag);
}

table::Value AreaCursor::read(const TCColumn& column) {
    if (!column.data) return {};
    AreaScope scope(area_);
    return column.data(std::nullopt);
}

bool AreaCursor::write(const TCColumn& column, const table::Value& value) {
    if (!column.data) return false;
    AreaScope scope(area_);
    // Every engine error is answered "default" and every exception caught:
    // the store is given up, and the caller tells the user.
    bool failed = false;
    fault::Handler previous = fault::set_handler([&failed](const fault::Error&) {
        failed = true;
        return fault::Answer::Default;
    });
    try {
        column.data(value);
    } catch (...) {
        failed = true;
    }
    fault::set_handler(std::move(previous));
    return !failed;
}

}  // namespace kit
