// SPDX-License-Identifier: MIT
// The tokens of a resource script. What the lexer reads:
//   - blanks, line breaks and "//" comments between tokens;
//   - "#pragma code_page(65001)" at the start of a line (the script is
//     UTF-8); any other preprocessor line is an error;
//   - names (letters, digits, "_"), whole numbers in decimal or "0x" hex with
//     an optional "-" in front, texts in double quotes on one line (no escape
//     sequences), and the punctuation "," and "|".
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace kit {

struct Token {
    enum class Kind { End, Ident, Number, String, Punct };
    Kind kind = Kind::End;
    std::string text;  // the name as written, the text's contents, or the punctuation
    long long number = 0;
    int line = 1;  // 1-based
};

// A fault of the script, with the line it stands on.
struct ParseError : std::runtime_error {
    ParseError(const std::string& what, int line) : std::runtime_error(what), line(line) {}
    int line;
};

class Lexer {
  public:
    explicit Lexer(std::string_view text) : s_(text) {}

    // The next token; a Kind::End token at the end of the text. Throws
    // ParseError on a character, text or directive it cannot read.
    Token next();

  private:
    void skip_space();
    void directive();
    std::string read_string();
    long long read_number();

    std::string_view s_;
    size_t pos_ = 0;
    int line_ = 1;
};

}  // namespace kit
