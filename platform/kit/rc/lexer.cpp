// SPDX-License-Identifier: MIT
#include "platform/kit/rc/lexer.h"

#include <charconv>

namespace kit {

namespace {

// Only ASCII letters, digits and "_" form names, so any other byte outside a quoted text reaches
// the throw in next.
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_name_start(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool is_name_char(char c) { return is_name_start(c) || is_digit(c); }

}  // namespace

// The line is taken after blanks are skipped, so a token reports the line it stands on. Tests run
// in order: quote, number, name, punctuation. A "-" starts a number only when a digit follows it,
// so "-x" throws.
Token Lexer::next() {
    skip_space();
    Token t;
    t.line = line_;
    if (pos_ >= s_.size()) return t;
    const char c = s_[pos_];
    if (c == '"') {
        t.kind = Token::Kind::String;
        t.text = read_string();
        return t;
    }
    if (is_digit(c) || (c == '-' && pos_ + 1 < s_.size() && is_digit(s_[pos_ + 1]))) {
        t.kind = Token::Kind::Number;
        t.number = read_number();
        return t;
    }
    if (is_name_start(c)) {
        const size_t start = pos_;
        while (pos_ < s_.size() && is_name_char(s_[pos_])) ++pos_;
        t.kind = Token::Kind::Ident;
        t.text = std::string(s_.substr(start, pos_ - start));
        return t;
    }
    if (c == ',' || c == '|') {
        ++pos_;
        t.kind = Token::Kind::Punct;
        t.text = std::string(1, c);
        return t;
    }
    throw ParseError(std::string("unexpected character '") + c + "'", line_);
}

void Lexer::skip_space() {
    bool line_start = pos_ == 0 || s_[pos_ - 1] == '\n';
    while (pos_ < s_.size()) {
        const char c = s_[pos_];
        if (c == '\n') {
            ++line_;
            ++pos_;
            line_start = true;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            ++pos_;
        } else if (s_.substr(pos_, 2) == "//") {
            while (pos_ < s_.size() && s_[pos_] != '\n') ++pos_;
        } else if (c == '#' && line_start) {
            directive();
        } else {
            return;
        }
    }
}

// The one directive: the code page, which must be UTF-8.
void Lexer::directive() {
    // The directive runs to the end of the line, and pos_ stops on the "\n" so that line is still
    // counted. The text between the first "(" and the first ")" must be exactly "65001", so
    // "code_page( 65001 )" with spaces is rejected.
    size_t end = s_.find('\n', pos_);
    if (end == std::string_view::npos) end = s_.size();
    const std::string_view line = s_.substr(pos_, end - pos_);
    pos_ = end;
    if (line.find("code_page") == std::string_view::npos) {
        throw ParseError("unsupported directive '" + std::string(line) + "'", line_);
    }
    const size_t open = line.find('('), close = line.find(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
        throw ParseError("malformed #pragma code_page", line_);
    }
    if (line.substr(open + 1, close - open - 1) != "65001") {
        throw ParseError("the script must be UTF-8 (code page 65001)", line_);
    }
}

// A text must close on its own line. Reaching a "\n" or the end of the script first throws. ""
// yields an empty text, and pos_++ steps past the closing quote.
std::string Lexer::read_string() {
    ++pos_;  // the opening quote
    const size_t start = pos_;
    while (pos_ < s_.size() && s_[pos_] != '"' && s_[pos_] != '\n') {
        if (s_[pos_] == '\\') throw ParseError("escape sequences are not supported", line_);
        ++pos_;
    }
    if (pos_ >= s_.size() || s_[pos_] != '"') throw ParseError("unterminated string", line_);
    return std::string(s_.substr(start, pos_++ - start));
}

// The sign is handled here, and the magnitude is parsed and then negated: "-0x10" gives -16. The
// "0x" prefix is skipped by hand. A bare "0x", or a value too large for long long, makes
// from_chars fail with "bad number".
long long Lexer::read_number() {
    const bool negative = s_[pos_] == '-';
    if (negative) ++pos_;
    int base = 10;
    if (s_.substr(pos_, 2) == "0x" || s_.substr(pos_, 2) == "0X") {
        base = 16;
        pos_ += 2;
    }
    long long v = 0;
    const char* first = s_.data() + pos_;
    auto [last, ec] = std::from_chars(first, s_.data() + s_.size(), v, base);
    if (ec != std::errc() || last == first) throw ParseError("bad number", line_);
    pos_ += static_cast<size_t>(last - first);
    // "12AB" is not a number followed by a name.
    if (pos_ < s_.size() && is_name_char(s_[pos_])) throw ParseError("bad number", line_);
    return negative ? -v : v;
}

}  // namespace kit
