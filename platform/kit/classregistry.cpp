// SPDX-License-Identifier: MIT
#include "platform/kit/classregistry.h"

#include <algorithm>
#include <map>

#include "platform/text/text.h"

namespace kit {

namespace {

// Class names match without regard to case.
std::string key_of(std::string_view name) { return text::upper_ascii(name); }

// The keys are upper-cased before they are compared, so the standard names are stored in upper
// case.
constexpr const char* kStandard[] = {"BUTTON",   "STATIC",  "EDIT",
                                     "COMBOBOX", "LISTBOX", "SCROLLBAR"};

// A function-local static is built on first use, so registrations made during other static
// initialisation find the map constructed; its keys are upper-cased names.
std::map<std::string, WidgetFactory>& registry() {
    static std::map<std::string, WidgetFactory> classes;
    return classes;
}

}  // namespace

bool is_standard_class(std::string_view name) {
    const std::string key = key_of(name);
    return std::any_of(std::begin(kStandard), std::end(kStandard),
                       [&](const char* s) { return key == s; });
}

void register_class(std::string_view name, WidgetFactory factory) {
    if (name.empty() || is_standard_class(name)) return;
    // try_emplace leaves an existing entry and its factory untouched, so registering "MyGrid"
    // after "MYGRID" changes nothing.
    registry().try_emplace(key_of(name), std::move(factory));
}

bool class_registered(std::string_view name) {
    return is_standard_class(name) || registry().count(key_of(name)) != 0;
}

WidgetFactory class_factory(std::string_view name) {
    // Standard classes never enter the map, because register_class turns them away, so they get an
    // empty factory here.
    auto it = registry().find(key_of(name));
    return it == registry().end() ? WidgetFactory{} : it->second;
}

}  // namespace kit
