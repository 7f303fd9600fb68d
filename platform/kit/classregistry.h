// SPDX-License-Identifier: MIT
// The window classes that dialog templates may name. Names are compared
// without regard to case. The standard classes (BUTTON, STATIC, EDIT,
// COMBOBOX, LISTBOX, SCROLLBAR) are always there; any other class must be
// registered before a template that names it is created, or the whole
// template fails with "Cannot create Dialog Box".
#pragma once

#include <functional>
#include <string>
#include <string_view>

class QWidget;

namespace kit {

// Makes the widget of a control of the class, as a child of the dialog.
// The dialog places, sizes and shows it afterwards.
using WidgetFactory = std::function<QWidget*(QWidget* parent)>;

// Registers a class. A name that exists already is left as it is, factory
// and all, without error. Without a factory, the class's controls are plain
// empty widgets until an object binds to them.
void register_class(std::string_view name, WidgetFactory factory = {});

// True when the class is registered (a standard class always is).
bool class_registered(std::string_view name);

// The factory registered for a class; empty for a standard class, for a
// class registered without one, and for an unknown class.
WidgetFactory class_factory(std::string_view name);

// True for the classes that the kit itself builds (BUTTON, STATIC, ...).
bool is_standard_class(std::string_view name);

}  // namespace kit
