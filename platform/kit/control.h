// SPDX-License-Identifier: MIT
// The base of every kit object that takes over a control of a dialog
// template.
//
// How a kit object binds to a template control:
//   1. The dialog is made with TDialog::New; its controls have no widgets yet.
//   2. The object's ReDefine makes the object and hands it to the dialog with
//      TDialog::bind(id, std::move(object)). The dialog owns it from then on
//      (it lives as long as the TDialog) and checks the id against the
//      template: a missing id raises "Non defined Id" ("No: " + id).
//   3. TDialog::Activate creates every control of the template under the class
//      that the template names: the standard classes as the kit's own widgets,
//      any other class through the factory given to register_class (a plain
//      QWidget when it has none). It places them, gives them the dialog's font,
//      and then calls attach(widget) on each bound object, in binding order,
//      before the dialog is shown and before its init handler runs. attach is
//      where the object takes the widget over: casts it to the type its
//      class's factory makes, sets fonts, colours, handlers, event filters.
//   4. TDialog::control_widget(id) gives the widget of any control from then
//      on (nullptr before Activate has created them).
// Example, a grid bound to control 103 of class "TWBrowse":
//     register_class("TWBROWSE", [](QWidget* p) { return new GridWidget(p); });
//     ...
//     auto* grid = dialog.bind(103, std::make_unique<TCBrowse>(...));
//     // TCBrowse::attach(QWidget* w) { view_ = static_cast<GridWidget*>(w); }
#pragma once

#include <cstdint>

class QWidget;

namespace kit {

class TDialog;

// A colour as Windows writes it: 0x00BBGGRR.
using Color = std::uint32_t;
constexpr Color RGB(int r, int g, int b) {
    return static_cast<Color>(r & 0xFF) | (static_cast<Color>(g & 0xFF) << 8) |
           (static_cast<Color>(b & 0xFF) << 16);
}
constexpr int GetRValue(Color c) { return static_cast<int>(c & 0xFF); }
constexpr int GetGValue(Color c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int GetBValue(Color c) { return static_cast<int>((c >> 16) & 0xFF); }

class TControl {
  public:
    virtual ~TControl();
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;

    // The template id the object is bound to.
    int id() const { return id_; }
    // The dialog that owns the object.
    TDialog* dialog() const { return dialog_; }
    // The control's widget; nullptr until the dialog has created its
    // controls, and for an id the template lacks.
    QWidget* widget() const { return widget_; }

  protected:
    TControl() = default;
    // Called once by the dialog when the control's widget exists.
    virtual void attach(QWidget* widget);

  private:
    friend class TDialog;
    int id_ = 0;
    TDialog* dialog_ = nullptr;
    QWidget* widget_ = nullptr;
};

}  // namespace kit
