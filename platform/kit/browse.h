// SPDX-License-Identifier: MIT
// The grid: a list browse (TWBrowse) and the column browse built on it
// (TCBrowse, with TCColumn columns). The grid draws its rows by moving the
// record pointer of its table; it keeps no copy of the rows, so what it shows
// is always what the table holds.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/kit/control.h"
#include "platform/table/engine.h"

class QWidget;

namespace kit {

class TDialog;
class BrowseView;

// One column of a column browse.
class TCColumn {
  public:
    // heading: the column's title; data: the get/set closure of its cell
    // (table::FIELDWBLOCK); width: in eighths of the horizontal dialog base
    // unit of the system font; order: the order tag that the column's
    // heading selects (empty: none).
    static std::shared_ptr<TCColumn> New(std::string heading, table::FieldBlock data, int width,
                                         bool editable = true, std::string order = {});

    std::string heading;
    table::FieldBlock data;
    int width = 0;
    bool editable = true;
    std::string order;
};

// The handler of a double click on the highlighted row: mouse y, mouse x
// (in the grid's pixels) and the key flags of the click.
using BrowseDblClick = std::function<void(int y, int x, int flags)>;

// The list browse, a control of a dialog. Constructing one with New makes
// the window class of its name ("TWBROWSE") known to the dialog layer, with
// the grid's widget as what its controls are made of, unless the class is
// known already.
class TWBrowse : public TControl {
  public:
    // A grid at row, column with width and height (pixels), owned by the
    // dialog. The dialog has no window yet, so the grid gets none: it stays
    // a bare object until it is ended.
    static std::unique_ptr<TWBrowse> New(int row, int col, int width, int height,
                                         TDialog* owner = nullptr);

    TWBrowse();
    ~TWBrowse() override;

    // Ends the control: it is taken out of use and its window, if it has
    // one, is hidden; it draws and answers nothing from then on.
    void End();
    bool ended() const { return ended_; }

    // --- what the grid shows (plain readings) ---------------------------
    // Position (1-based) of the highlighted row among the visible rows.
    int highlighted_row() const;
    // How many rows the last drawing filled, and the record drawn in row k
    // (1-based); 0 for a row left empty.
    int drawn_rows() const;
    long drawn_recno(int row) const;
    // The active-order column (1-based, display order), 0 when none.
    int active_order_column() const;
    // The type-ahead search text.
    std::string search_text() const;
    // The grid's own record count, as last taken.
    long record_count() const;
    // Number of columns and the column at a position (1-based, display order).
    int column_count() const;
    std::shared_ptr<TCColumn> column(int position) const;

    // Marks the grid for drawing anew from the table; moves neither the
    // record pointer nor the highlighted row's position.
    void Refresh();
    // Gives the grid the keyboard focus.
    void SetFocus();

    // The grid's widget; nullptr while the grid has no window.
    BrowseView* view() const;

  protected:
    // Makes the window class of that name known, unless it is, with the
    // grid's widget as its factory.
    static void register_window_class(const char* name);
    void attach(QWidget* widget) override;

    std::vector<std::shared_ptr<TCColumn>> columns_;  // until the widget exists
    BrowseDblClick on_dbl_click_;
    int area_ = 0;
    bool ended_ = false;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The column browse.
class TCBrowse : public TWBrowse {
  public:
    TCBrowse();
    ~TCBrowse() override;

    // Binds a column browse to the control with that id of the dialog's
    // template (the class "TCBROWSE" becomes known). The grid's table is the
    // work area current now; its font is the dialog's. The dialog owns the
    // object; an id the template lacks raises "Non defined Id".
    static TCBrowse* ReDefine(int id, TDialog& dialog, BrowseDblClick on_dbl_click = {});

    // Appends a column.
    void AddColumn(std::shared_ptr<TCColumn> column);
};

// Pixels of a column width given in eighths of the horizontal dialog base
// unit of the system font.
int column_width_pixels(int given_width);

}  // namespace kit
