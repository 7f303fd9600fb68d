// SPDX-License-Identifier: MIT
#include "platform/kit/typeahead.h"

#include <variant>

#include "platform/kit/browse.h"
#include "platform/kit/recordcursor.h"
#include "platform/kit/tone.h"
#include "platform/text/text.h"

namespace kit {
namespace {

// The longest search text: the length of the name key.
constexpr std::size_t kMaxSearch = 100;
// The pitch of the grid's warning tone.
constexpr int kToneHz = 500;

}  // namespace

bool TypeAhead::type(char c, RecordCursor& cursor, const TCColumn* key) {
    if (!cursor.open()) return false;
    if (text_.size() >= kMaxSearch) {
        TONE(kToneHz, 1);
        return false;
    }
    text_ += text::upper(std::string(1, c));
    return search_from_here(cursor, key, true);
}

bool TypeAhead::back(RecordCursor& cursor, const TCColumn* key) {
    if (text_.empty()) return false;
    text_.pop_back();
    if (!cursor.open()) return false;
    // The shorter text is searched for again; every name begins with the
    // empty one, so the first row in the order is then found.
    return search_from_here(cursor, key, false);
}

bool TypeAhead::search_from_here(RecordCursor& cursor, const TCColumn* key,
                                 bool take_back_on_failure) {
    const long from = cursor.record();
    if (!seek(cursor, key)) {
        TONE(kToneHz, 1);
        if (take_back_on_failure) text_.pop_back();
        return false;
    }
    return cursor.record() != from;
}

// A soft search, walking the order from its first row and comparing the key
// and the text both in capitals.
bool TypeAhead::seek(RecordCursor& cursor, const TCColumn* key) const {
    if (key == nullptr) return false;
    const long from = cursor.record();
    cursor.go_top();
    while (!cursor.at_end()) {
        const table::Value v = cursor.read(*key);
        if (const auto* s = std::get_if<std::string>(&v); s && text::upper(*s).starts_with(text_)) {
            return true;
        }
        if (cursor.skip(1) == 0) break;
    }
    cursor.go_to(from);
    return false;
}

}  // namespace kit
