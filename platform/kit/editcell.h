// SPDX-License-Identifier: MIT
// In-place editing of a grid cell: a small modal editor laid exactly over the
// cell of the highlighted row.
#pragma once

namespace kit {

class TWBrowse;

// Edits the cell of the grid's highlighted row in the column under x (the
// grid's pixels; y takes no part in choosing the cell). Enter stores the
// text through the column's data closure under a guard: a store that fails
// shows the alert "Write Error, Operation Cancelled" and the field keeps its
// value. Esc stores nothing. Either way the grid then takes its record count
// anew, is drawn anew and takes the focus.
void EDITCELL(TWBrowse& grid, int y, int x);

}  // namespace kit
