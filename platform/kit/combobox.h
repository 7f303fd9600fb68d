// SPDX-License-Identifier: MIT
// The drop-down chooser bound to a template combo box.
//
// Positions are 1-based (0: none). The bound value is the caller's variable;
// it starts unset (nullopt), which is not the same as an empty text. When the
// dialog opens, the items are added in their order (unsorted); an unset value
// becomes the first item (an empty text without items) and position 1 is
// selected; no handler runs. A set value selects its item.
//
// A pick with the mouse or the arrow keys (or the wheel): when the new
// position equals the one held and the bound value is not empty, nothing
// happens; otherwise the chooser takes the position, sets the value to its
// item and runs the change handler. So an empty name runs it on every pick.
//
// Typing while the chooser has the focus and holds items: each character is
// added, upper-cased, to a search text (emptied whenever the chooser gets
// the focus), and the first item whose upper-cased text begins with it is
// selected; none: the selection stays. Backspace removes the last character
// and selects again (the first item when empty); Space empties the search text
// and selects the first item. The chooser then takes the position and the
// value; the handler runs only when the key moved the selection.
//
// While the list is dropped, Enter takes the highlighted name (a pick) and
// Esc closes the list without ending the dialog.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/kit/control.h"

namespace kit {

class TDialog;

class TComboBox : public TControl {
  public:
    using Handler = std::function<void()>;

    // Binds the combo box `id`. `value` must outlive the dialog.
    static TComboBox* ReDefine(int id, std::optional<std::string>& value,
                               std::vector<std::string> items, Handler on_change, TDialog& dialog);

    // The position held (1-based, 0 without items).
    int position() const { return position_; }
    const std::vector<std::string>& items() const { return items_; }
    // The search text of the typing rule.
    const std::string& search_text() const { return search_; }

    // What the widget reports; public for the widget's event hooks.
    void picked(int index0);  // a pick by the mouse, the arrow keys or the wheel
    bool key_typed(int key, const std::string& text);  // true when the key was used
    void focus_in();

  protected:
    void attach(QWidget* widget) override;

  private:
    void take(int position);
    void select_widget(int position);
    int find_prefix(const std::string& upper_prefix) const;

    std::optional<std::string>* value_ = nullptr;
    std::vector<std::string> items_;
    Handler on_change_;
    int position_ = 0;
    std::string search_;
};

}  // namespace kit
