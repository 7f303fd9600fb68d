// SPDX-License-Identifier: MIT
// A grid's type-ahead search: the text typed so far, in capitals, and the
// walk to the first row whose key begins with it.
#pragma once

#include <string>

namespace kit {

class RecordCursor;
class TCColumn;

class TypeAhead {
  public:
    const std::string& text() const { return text_; }
    void clear() { text_.clear(); }

    // Appends the character in capitals and searches for the text; a text
    // at its full length, or one that no key begins with, sounds the tone
    // and stays as it was. key: the column whose values are the keys
    // (nullptr: none, nothing is found). True when the cursor landed on
    // another row; otherwise it is back where it was.
    bool type(char c, RecordCursor& cursor, const TCColumn* key);
    // Takes the last character off and searches for what is left, the
    // empty text included (it finds the first row); a failed search sounds
    // the tone. Nothing happens while the text is empty.
    bool back(RecordCursor& cursor, const TCColumn* key);

  private:
    // On success the found row is current; otherwise the cursor is back on
    // the row it stood on.
    bool seek(RecordCursor& cursor, const TCColumn* key) const;
    bool search_from_here(RecordCursor& cursor, const TCColumn* key, bool take_back_on_failure);

    std::string text_;
};

}  // namespace kit
