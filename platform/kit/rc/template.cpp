// SPDX-License-Identifier: MIT
#include "platform/kit/rc/template.h"

#include "platform/text/text.h"

namespace kit {

namespace {

// A linear search in script order, so when names repeat the first one wins. An empty list yields
// nullptr.
template <class T>
const T* find_by_name(const std::vector<T>& items, std::string_view name) {
    for (const T& item : items) {
        if (text::equal_ignoring_case(item.name, name)) return &item;
    }
    return nullptr;
}

}  // namespace

// Returns the first control in template (tab) order with that id, so a later control with the same
// id is never found. Returns nullptr when no control matches.
const ControlTemplate* DialogTemplate::control(int wanted) const {
    for (const ControlTemplate& c : controls) {
        if (c.id == wanted) return &c;
    }
    return nullptr;
}

const DialogTemplate* ResourceScript::dialog(std::string_view name) const {
    return find_by_name(dialogs, name);
}
const FileResource* ResourceScript::icon(std::string_view name) const {
    return find_by_name(icons, name);
}
const FileResource* ResourceScript::bitmap(std::string_view name) const {
    return find_by_name(bitmaps, name);
}

}  // namespace kit
