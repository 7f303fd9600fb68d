// SPDX-License-Identifier: MIT
// Makes a work area current for the life of a scope, and the area that was
// current before current again at its end.
#pragma once

#include "platform/table/engine.h"

namespace kit {

class AreaScope {
  public:
    // Area 0 leaves the current area as it is.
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

}  // namespace kit
