// SPDX-License-Identifier: MIT
#include "platform/kit/browse.h"

#include <QApplication>
#include <QPointer>
#include <QVBoxLayout>

#include "platform/kit/browseview.h"
#include "platform/kit/classregistry.h"
#include "platform/kit/dialog.h"
#include "platform/kit/dialogunits.h"

namespace kit {

std::shared_ptr<TCColumn> TCColumn::New(std::string heading, table::FieldBlock data, int width,
                                        bool editable, std::string order) {
    auto c = std::make_shared<TCColumn>();
    c->heading = std::move(heading);
    c->data = std::move(data);
    c->width = width;
    c->editable = editable;
    c->order = std::move(order);
    return c;
}

// The width is scaled and then truncated by integer division: a width of 32 with bx 8 gives 32*8/8
// = 32 pixels, and a width of 10 with bx 6 gives 60/8 = 7.
int column_width_pixels(int given_width) {
    // The horizontal dialog base unit of the system font, in pixels.
    const int unit = base_units(QApplication::font()).bx;
    return given_width * unit / 8;
}

struct TWBrowse::Impl {
    // QPointer turns null when the widget is destroyed, so view() returns nullptr instead of a
    // dangling pointer and every reading falls back to its default.
    QPointer<BrowseView> view;
};

TWBrowse::TWBrowse() : impl_(std::make_unique<Impl>()) {}

TWBrowse::~TWBrowse() = default;

void TWBrowse::register_window_class(const char* name) {
    register_class(name, [](QWidget* parent) -> QWidget* { return new BrowseView(parent); });
}

// The position, size and owner are not used.
std::unique_ptr<TWBrowse> TWBrowse::New(int /*row*/, int /*col*/, int /*width*/, int /*height*/,
                                        TDialog* /*owner*/) {
    register_window_class("TWBROWSE");
    auto grid = std::make_unique<TWBrowse>();
    // A grid made before its dialog's window has no window of its own; it
    // draws whatever table is current once it gets one.
    grid->area_ = 0;
    return grid;
}

// Columns added before the widget existed are moved into it in order and columns_ is emptied; from
// then on column_count and column read from the view.
void TWBrowse::attach(QWidget* widget) {
    TControl::attach(widget);
    BrowseView* view = qobject_cast<BrowseView*>(widget);
    // qobject_cast gives nullptr when the class's widget is not a BrowseView.
    if (view == nullptr && widget != nullptr) {
        // The class was made known without the grid's factory: the grid
        // lives inside the control's widget instead.
        view = new BrowseView(widget);
        auto* layout = new QVBoxLayout(widget);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
    }
    impl_->view = view;
    // With no widget at all, the pending columns stay in columns_.
    if (view == nullptr) return;
    view->bind_area(area_);
    view->set_dbl_click(on_dbl_click_);
    for (auto& c : columns_) view->add_column(std::move(c));
    columns_.clear();
}

// ended_ is set even when there is no view; the view is hidden and disabled but not destroyed.
void TWBrowse::End() {
    ended_ = true;
    if (BrowseView* v = view()) {
        v->hide();
        v->setEnabled(false);
    }
}

BrowseView* TWBrowse::view() const { return impl_->view.data(); }

// Without a view, the highlight reads as row 1 and the other readings read as 0 or empty.
int TWBrowse::highlighted_row() const { return view() ? view()->highlighted_row() : 1; }
int TWBrowse::drawn_rows() const { return view() ? view()->drawn_rows() : 0; }
long TWBrowse::drawn_recno(int row) const { return view() ? view()->drawn_recno(row) : 0; }
int TWBrowse::active_order_column() const { return view() ? view()->active_order_column() : 0; }
std::string TWBrowse::search_text() const { return view() ? view()->search_text() : ""; }
long TWBrowse::record_count() const { return view() ? view()->record_count() : 0; }

int TWBrowse::column_count() const {
    return view() ? view()->column_count() : static_cast<int>(columns_.size());
}

// The position is 1-based and the view takes a 0-based index; the pending list is bounds-checked
// here and gives nullptr outside 1..size.
std::shared_ptr<TCColumn> TWBrowse::column(int position) const {
    if (view()) return view()->column(position - 1);
    if (position < 1 || position > static_cast<int>(columns_.size())) return nullptr;
    return columns_[position - 1];
}

void TWBrowse::Refresh() {
    if (BrowseView* v = view()) v->refresh();
}

void TWBrowse::SetFocus() {
    if (BrowseView* v = view()) v->setFocus(Qt::OtherFocusReason);
}

TCBrowse::TCBrowse() = default;
TCBrowse::~TCBrowse() = default;

TCBrowse* TCBrowse::ReDefine(int id, TDialog& dialog, BrowseDblClick on_dbl_click) {
    register_window_class("TCBROWSE");
    auto grid = std::make_unique<TCBrowse>();
    // The area is fixed when the grid is bound, so a later change of the current area does not
    // change the grid's table.
    grid->area_ = table::SELECT();
    grid->on_dbl_click_ = std::move(on_dbl_click);
    return dialog.bind(id, std::move(grid));
}

// Before attach, columns wait in columns_ and are handed over there; afterwards they go straight
// to the view.
void TCBrowse::AddColumn(std::shared_ptr<TCColumn> column) {
    if (BrowseView* v = view()) {
        v->add_column(std::move(column));
    } else {
        columns_.push_back(std::move(column));
    }
}

}  // namespace kit
