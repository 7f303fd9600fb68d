// SPDX-License-Identifier: MIT
#include "platform/kit/template.h"

#include <QFile>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <stdexcept>
#include <utility>

namespace kit {

namespace {

// Compares byte by byte through toupper on unsigned char, so under the default C locale only ASCII
// letters fold; strings of different length fail at once.
bool iequals(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

// The table's keys are all upper case, so style_value upper-cases the name before looking it up.
std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Built once, on first use. Maps each style name a script may write to its bits; a name missing
// here is accepted by primary only if a #define gives it.
const std::map<std::string, Style, std::less<>>& style_table() {
    static const std::map<std::string, Style, std::less<>> table = {
        {"WS_POPUP", WS_POPUP},
        {"WS_CHILD", WS_CHILD},
        {"WS_MINIMIZE", WS_MINIMIZE},
        {"WS_VISIBLE", WS_VISIBLE},
        {"WS_DISABLED", WS_DISABLED},
        {"WS_CLIPSIBLINGS", WS_CLIPSIBLINGS},
        {"WS_CLIPCHILDREN", WS_CLIPCHILDREN},
        {"WS_MAXIMIZE", WS_MAXIMIZE},
        {"WS_CAPTION", WS_CAPTION},
        {"WS_BORDER", WS_BORDER},
        {"WS_DLGFRAME", WS_DLGFRAME},
        {"WS_VSCROLL", WS_VSCROLL},
        {"WS_HSCROLL", WS_HSCROLL},
        {"WS_SYSMENU", WS_SYSMENU},
        {"WS_THICKFRAME", WS_THICKFRAME},
        {"WS_GROUP", WS_GROUP},
        {"WS_TABSTOP", WS_TABSTOP},
        {"WS_MINIMIZEBOX", WS_MINIMIZEBOX},
        {"WS_MAXIMIZEBOX", WS_MAXIMIZEBOX},
        {"DS_ABSALIGN", DS_ABSALIGN},
        {"DS_SYSMODAL", DS_SYSMODAL},
        {"DS_SETFONT", DS_SETFONT},
        {"DS_MODALFRAME", DS_MODALFRAME},
        {"DS_NOIDLEMSG", DS_NOIDLEMSG},
        {"DS_SETFOREGROUND", DS_SETFOREGROUND},
        {"DS_3DLOOK", DS_3DLOOK},
        {"DS_CENTER", DS_CENTER},
        {"BS_PUSHBUTTON", BS_PUSHBUTTON},
        {"BS_DEFPUSHBUTTON", BS_DEFPUSHBUTTON},
        {"BS_CHECKBOX", BS_CHECKBOX},
        {"BS_AUTOCHECKBOX", BS_AUTOCHECKBOX},
        {"BS_RADIOBUTTON", BS_RADIOBUTTON},
        {"BS_3STATE", BS_3STATE},
        {"BS_AUTO3STATE", BS_AUTO3STATE},
        {"BS_GROUPBOX", BS_GROUPBOX},
        {"BS_AUTORADIOBUTTON", BS_AUTORADIOBUTTON},
        {"SS_LEFT", SS_LEFT},
        {"SS_CENTER", SS_CENTER},
        {"SS_RIGHT", SS_RIGHT},
        {"SS_ICON", SS_ICON},
        {"SS_BLACKRECT", SS_BLACKRECT},
        {"SS_LEFTNOWORDWRAP", SS_LEFTNOWORDWRAP},
        {"SS_BITMAP", SS_BITMAP},
        {"SS_NOPREFIX", SS_NOPREFIX},
        {"SS_SUNKEN", SS_SUNKEN},
        {"ES_LEFT", ES_LEFT},
        {"ES_CENTER", ES_CENTER},
        {"ES_RIGHT", ES_RIGHT},
        {"ES_MULTILINE", ES_MULTILINE},
        {"ES_UPPERCASE", ES_UPPERCASE},
        {"ES_PASSWORD", ES_PASSWORD},
        {"ES_AUTOVSCROLL", ES_AUTOVSCROLL},
        {"ES_AUTOHSCROLL", ES_AUTOHSCROLL},
        {"ES_READONLY", ES_READONLY},
        {"ES_WANTRETURN", ES_WANTRETURN},
        {"CBS_SIMPLE", CBS_SIMPLE},
        {"CBS_DROPDOWN", CBS_DROPDOWN},
        {"CBS_DROPDOWNLIST", CBS_DROPDOWNLIST},
        {"CBS_SORT", CBS_SORT},
        {"LBS_NOTIFY", LBS_NOTIFY},
        {"LBS_SORT", LBS_SORT},
    };
    return table;
}

// ---- tokens -----------------------------------------------------------------

struct Token {
    // End is also the default, so a default-built Token stands for the end of the text.
    enum class Kind { End, Ident, Number, String, Punct };
    Kind kind = Kind::End;
    std::string text;  // identifier (as written), string contents, punctuation
    long long number = 0;
    // The line where the token starts, after leading blanks and comments; fail reports it.
    int line = 1;
};

// Carries the line beside the message; parse_resource_script catches it and copies both into
// ParseResult.
struct ParseError : std::runtime_error {
    ParseError(const std::string& what, int line) : std::runtime_error(what), line(line) {}
    int line;
};

class Lexer {
  public:
    // s_ is a view, so the text must outlive the Lexer and the Parser that holds it. The byte
    // order mark is skipped only at the very start.
    explicit Lexer(std::string_view text) : s_(text) {
        // A UTF-8 byte order mark is allowed at the start.
        if (s_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
    }

    // The symbols of the #define lines lexed so far; Parser looks identifiers up here, so a symbol
    // resolves only once the lexer has passed its #define line.
    std::map<std::string, long long>& defines() { return defines_; }

    // One token per call. At the end of the text it returns an End token with the current line,
    // and keeps doing so on later calls.
    Token next() {
        skip_space();
        Token t;
        t.line = line_;
        if (pos_ >= s_.size()) return t;
        char c = s_[pos_];
        if (c == '"') {
            t.kind = Token::Kind::String;
            t.text = read_string();
            return t;
        }
        if (std::isdigit(static_cast<unsigned char>(c))) {
            t.kind = Token::Kind::Number;
            t.number = read_number();
            return t;
        }
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            size_t start = pos_;
            while (pos_ < s_.size() &&
                   (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_')) {
                ++pos_;
            }
            t.kind = Token::Kind::Ident;
            t.text = std::string(s_.substr(start, pos_ - start));
            return t;
        }
        // These eight characters are the only punctuation; '-' and '+' are tokens of their own, so
        // a Number token never carries a sign.
        if (std::string_view(",|(){}-+").find(c) != std::string_view::npos) {
            ++pos_;
            t.kind = Token::Kind::Punct;
            t.text = std::string(1, c);
            return t;
        }
        // Any other byte outside strings and comments is an error, among them ';', '=' and each
        // non-ASCII byte, so UTF-8 text may appear only inside strings and comments.
        throw ParseError(std::string("unexpected character '") + c + "'", line_);
    }

  private:
    void skip_space() {
        // line_start is reset only by a newline, so a '#' met before any token on its line opens a
        // directive; a '#' after a token on the same line falls through and next() rejects it.
        bool line_start = pos_ == 0 || s_[pos_ - 1] == '\n';
        while (pos_ < s_.size()) {
            char c = s_[pos_];
            if (c == '\n') {
                ++line_;
                ++pos_;
                line_start = true;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                ++pos_;
            } else if (s_.substr(pos_, 2) == "//") {
                while (pos_ < s_.size() && s_[pos_] != '\n') ++pos_;
            } else if (s_.substr(pos_, 2) == "/*") {
                // A block comment may span lines; its newlines are counted so that later errors
                // report the right line.
                size_t end = s_.find("*/", pos_ + 2);
                if (end == std::string_view::npos) throw ParseError("unterminated comment", line_);
                line_ += static_cast<int>(std::count(s_.begin() + static_cast<long>(pos_),
                                                     s_.begin() + static_cast<long>(end), '\n'));
                pos_ = end + 2;
            } else if (c == '#' && line_start) {
                directive();
            } else {
                return;
            }
        }
    }

    // Preprocessor lines: code_page must be UTF-8; "#define NAME number" gives
    // a symbol; the rest (#include of headers that hold the style names the
    // kit knows already) is skipped.
    void directive() {
        // The directive ends at its newline, or at the end of the text; the newline itself is left
        // for skip_space to count. A backslash at the end of the line does not join the next one.
        size_t end = s_.find('\n', pos_);
        if (end == std::string_view::npos) end = s_.size();
        std::string line(s_.substr(pos_, end - pos_));
        pos_ = end;
        // Any directive that contains code_page is checked, whatever its keyword. The text between
        // the first '(' and the first ')' must be exactly the code page, so blanks around it also
        // fail.
        if (line.find("code_page") != std::string::npos) {
            size_t open = line.find('('), close = line.find(')');
            if (open == std::string::npos || close == std::string::npos || close < open) {
                throw ParseError("malformed #pragma code_page", line_);
            }
            std::string page = line.substr(open + 1, close - open - 1);
            if (page != "65001")
                throw ParseError("the script must be UTF-8 (code page 65001)", line_);
            return;
        }
        // Example: "#define IDC_OK 0x1F" stores 31 and "#define N -5" stores -5. A define with no
        // value, or a value that does not start with digits (another symbol, a parenthesised
        // expression, a number too large), is skipped without error. Text after the digits, such
        // as an L suffix, is ignored, and a later define of the same name overwrites the earlier
        // one.
        if (line.rfind("#define", 0) == 0) {
            std::string rest = line.substr(7);
            size_t a = rest.find_first_not_of(" \t");
            if (a == std::string::npos) return;
            size_t b = rest.find_first_of(" \t", a);
            if (b == std::string::npos) return;
            std::string name = rest.substr(a, b - a);
            std::string value = rest.substr(b);
            value.erase(0, value.find_first_not_of(" \t"));
            while (!value.empty() && (value.back() == '\r' || value.back() == ' '))
                value.pop_back();
            long long v = 0;
            bool neg = !value.empty() && value[0] == '-';
            std::string digits = neg ? value.substr(1) : value;
            int base = 10;
            if (digits.rfind("0x", 0) == 0 || digits.rfind("0X", 0) == 0) {
                base = 16;
                digits = digits.substr(2);
            }
            auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v, base);
            if (ec == std::errc() && p != digits.data()) defines_[name] = neg ? -v : v;
        }
    }

    // Called with pos_ on the opening quote; a string may not cross a line. Unknown escapes keep
    // their backslash, so \a stays a backslash and an 'a'.
    std::string read_string() {
        std::string out;
        ++pos_;  // opening quote
        while (true) {
            if (pos_ >= s_.size() || s_[pos_] == '\n')
                throw ParseError("unterminated string", line_);
            char c = s_[pos_++];
            if (c == '"') {
                if (pos_ < s_.size() && s_[pos_] == '"') {  // "" stands for one quote
                    out += '"';
                    ++pos_;
                    continue;
                }
                return out;
            }
            // A backslash as the last byte of the text is kept as is, and the next turn of the
            // loop throws "unterminated string".
            if (c == '\\' && pos_ < s_.size()) {
                char e = s_[pos_++];
                switch (e) {
                    case 'n':
                        out += '\n';
                        break;
                    case 'r':
                        out += '\r';
                        break;
                    case 't':
                        out += '\t';
                        break;
                    case '\\':
                        out += '\\';
                        break;
                    case '"':
                        out += '"';
                        break;
                    default:
                        out += '\\';
                        out += e;
                }
                continue;
            }
            out += c;
        }
    }

    // Hexadecimal needs the 0x prefix, and a leading zero does not mean octal: "010" gives 10,
    // "0x10" gives 16, "12L" gives 12. A value beyond long long, or "0x" with no digits, throws
    // "bad number".
    long long read_number() {
        size_t start = pos_;
        int base = 10;
        if (s_.substr(pos_, 2) == "0x" || s_.substr(pos_, 2) == "0X") {
            base = 16;
            pos_ += 2;
            start = pos_;
        }
        while (pos_ < s_.size() && std::isxdigit(static_cast<unsigned char>(s_[pos_]))) {
            // isxdigit also accepts a to f, so decimal has to stop here; "12ab" gives 12 and
            // leaves "ab" to be lexed as an identifier.
            if (base == 10 && !std::isdigit(static_cast<unsigned char>(s_[pos_]))) break;
            ++pos_;
        }
        long long v = 0;
        auto [p, ec] = std::from_chars(s_.data() + start, s_.data() + pos_, v, base);
        if (ec != std::errc() || p == s_.data() + start) throw ParseError("bad number", line_);
        // A trailing L or U (long, unsigned) changes nothing here.
        while (pos_ < s_.size() &&
               (s_[pos_] == 'L' || s_[pos_] == 'l' || s_[pos_] == 'U' || s_[pos_] == 'u')) {
            ++pos_;
        }
        return v;
    }

    std::string_view s_;
    size_t pos_ = 0;
    // Starts at 1; grows with each newline that skip_space passes, including those inside block
    // comments.
    int line_ = 1;
    std::map<std::string, long long> defines_;
};

// ---- the parser -------------------------------------------------------------

class Parser {
  public:
    // Primes the one-token lookahead: tok_ always holds the next unread token. A lexing error in
    // the first token throws from here, inside the try of parse_resource_script.
    explicit Parser(std::string_view text) : lex_(text) { advance(); }

    // The top level is a run of "name TYPE ..." entries and LANGUAGE statements. A numeric name is
    // stored as its decimal text (101 becomes "101"); quoted and bare names keep their case.
    // Repeated names are all kept, and the find functions return the first.
    ResourceScript parse() {
        ResourceScript script;
        while (tok_.kind != Token::Kind::End) {
            if (is_ident("LANGUAGE")) {
                advance();
                skip_language();
                continue;
            }
            if (tok_.kind != Token::Kind::Ident && tok_.kind != Token::Kind::String &&
                tok_.kind != Token::Kind::Number) {
                fail("resource name expected");
            }
            std::string name =
                tok_.kind == Token::Kind::Number ? std::to_string(tok_.number) : tok_.text;
            advance();
            if (is_ident("DIALOG") || is_ident("DIALOGEX")) {
                advance();
                script.dialogs.push_back(dialog(name));
            } else if (is_ident("ICON")) {
                advance();
                script.icons.push_back({name, file_name()});
            } else if (is_ident("BITMAP")) {
                advance();
                script.bitmaps.push_back({name, file_name()});
            } else {
                // An unknown resource type, such as STRINGTABLE or MENU, throws here and so ends
                // the whole parse.
                fail("unsupported resource type '" + tok_.text + "'");
            }
        }
        return script;
    }

  private:
    // The line reported is that of the lookahead token, which can lie past the construct in error.
    [[noreturn]] void fail(const std::string& what) { throw ParseError(what, tok_.line); }

    void advance() { tok_ = lex_.next(); }

    // Keywords match in any case, so "begin" works as BEGIN.
    bool is_ident(std::string_view word) const {
        return tok_.kind == Token::Kind::Ident && iequals(tok_.text, word);
    }
    bool is_punct(char c) const {
        return tok_.kind == Token::Kind::Punct && tok_.text.size() == 1 && tok_.text[0] == c;
    }
    void expect_punct(char c) {
        if (!is_punct(c)) fail(std::string("'") + c + "' expected");
        advance();
    }
    bool accept_comma() {
        if (!is_punct(',')) return false;
        advance();
        return true;
    }

    // These words are read and ignored wherever memory options may stand: before an ICON or BITMAP
    // file name and before a dialog's coordinates.
    void skip_memory_options() {
        static constexpr std::string_view options[] = {"DISCARDABLE", "MOVEABLE", "FIXED",
                                                       "PURE",        "IMPURE",   "PRELOAD",
                                                       "LOADONCALL",  "SHARED",   "NONSHARED"};
        while (tok_.kind == Token::Kind::Ident &&
               std::any_of(std::begin(options), std::end(options),
                           [&](std::string_view o) { return iequals(tok_.text, o); })) {
            advance();
        }
    }

    // Both values are read and then dropped.
    void skip_language() {
        number();
        expect_punct(',');
        number();
    }

    std::string file_name() {
        skip_memory_options();
        if (tok_.kind != Token::Kind::String) fail("file name expected");
        std::string f = tok_.text;
        advance();
        return f;
    }

    std::string string_value() {
        if (tok_.kind != Token::Kind::String) fail("text expected");
        std::string s = tok_.text;
        advance();
        return s;
    }

    // A number, a defined symbol, a style name, negated or in parentheses.
    long long primary() {
        // Signs recurse, so "--1" gives 1 and "-(2|1)" gives -3.
        if (is_punct('-')) {
            advance();
            return -primary();
        }
        if (is_punct('+')) {
            advance();
            return primary();
        }
        // Only the set bits leave the parentheses; a NOT inside them is dropped, so "(NOT
        // WS_BORDER)" gives 0.
        if (is_punct('(')) {
            advance();
            long long v = expression().first;
            expect_punct(')');
            return v;
        }
        if (tok_.kind == Token::Kind::Number) {
            long long v = tok_.number;
            advance();
            return v;
        }
        // Defined symbols are found before style names, so a #define of WS_CHILD shadows the
        // table. Symbols must match their #define exactly, while style names ignore case.
        if (tok_.kind == Token::Kind::Ident) {
            auto d = lex_.defines().find(tok_.text);
            if (d != lex_.defines().end()) {
                advance();
                return d->second;
            }
            if (auto s = style_value(tok_.text)) {
                advance();
                return *s;
            }
            fail("unknown name '" + tok_.text + "'");
        }
        fail("number expected");
    }

    // Terms joined by "|" or "+"; "NOT term" collects bits to clear.
    // Returns (bits set, bits cleared).
    std::pair<long long, long long> expression() {
        // Both '|' and '+' combine by OR: "1+2+3" gives 3 (1|2|3), not 6.
        long long set = 0, clear = 0;
        while (true) {
            // NOT covers a single term: "NOT WS_BORDER | WS_TABSTOP" clears WS_BORDER and sets
            // WS_TABSTOP.
            if (is_ident("NOT")) {
                advance();
                clear |= primary();
            } else {
                set |= primary();
            }
            if (is_punct('|') || is_punct('+')) {
                advance();
                continue;
            }
            return {set, clear};
        }
    }

    // Coordinates, ids and the other plain numbers come through here, narrowed to int.
    int number() { return static_cast<int>(primary()); }

    // Clearing wins over both the defaults and the set bits: (defaults | set) & ~clear. With the
    // defaults WS_CHILD|WS_VISIBLE, "NOT WS_VISIBLE | WS_TABSTOP" gives WS_CHILD|WS_TABSTOP.
    Style style_expr(Style defaults) {
        auto [set, clear] = expression();
        return static_cast<Style>((defaults | static_cast<Style>(set)) &
                                  ~static_cast<Style>(clear));
    }

    // Reads "x, y, cx, cy [, help id]", then option statements up to BEGIN or '{', then controls
    // up to END or '}'.
    DialogTemplate dialog(const std::string& name) {
        DialogTemplate d;
        d.name = name;
        skip_memory_options();
        d.x = number();
        expect_punct(',');
        d.y = number();
        expect_punct(',');
        d.cx = number();
        expect_punct(',');
        d.cy = number();
        if (accept_comma()) number();  // the help id of the extended form
        // Without a STYLE statement a dialog is a popup with a border and a
        // system menu.
        d.style = WS_POPUP | WS_BORDER | WS_SYSMENU;
        bool caption_given = false;
        while (!is_ident("BEGIN") && !is_punct('{')) {
            if (tok_.kind == Token::Kind::End) fail("BEGIN expected");
            if (is_ident("STYLE")) {
                advance();
                // STYLE starts from 0 and replaces the default popup style outright; when there
                // are several, the last one wins. The caption and font bits below are still added
                // afterwards.
                d.style = style_expr(0);
            } else if (is_ident("EXSTYLE")) {
                advance();
                d.ex_style = style_expr(0);
            } else if (is_ident("CAPTION")) {
                advance();
                d.caption = string_value();
                caption_given = true;
            } else if (is_ident("FONT")) {
                advance();
                // A size of 0 counts as no FONT statement, and DS_SETFONT stays unset below.
                d.font_points = number();
                expect_punct(',');
                d.font_face = string_value();
                while (accept_comma()) number();  // weight, italic, charset
            } else if (is_ident("CLASS") || is_ident("MENU")) {
                // CLASS and MENU take exactly one following token, whatever its kind, and both are
                // ignored.
                advance();
                advance();
            } else if (is_ident("LANGUAGE")) {
                advance();
                skip_language();
            } else if (is_ident("CHARACTERISTICS") || is_ident("VERSION")) {
                advance();
                number();
            } else {
                fail("unknown dialog statement '" + tok_.text + "'");
            }
        }
        // A caption turns the caption bar on, as the resource compiler does.
        if (caption_given) d.style |= WS_CAPTION;
        // A FONT statement implies DS_SETFONT.
        if (d.font_points != 0) d.style |= DS_SETFONT;
        advance();  // BEGIN
        // Each turn must use up at least one token or throw, so the loop always ends at END, '}'
        // or the end of the text.
        while (!is_ident("END") && !is_punct('}')) {
            if (tok_.kind == Token::Kind::End) fail("END expected");
            d.controls.push_back(control());
        }
        advance();  // END
        return d;
    }

    // One row per short control keyword: the window class it creates, the style bits it adds to
    // WS_CHILD|WS_VISIBLE, and whether a text comes before its id.
    struct ShortForm {
        std::string_view keyword;
        std::string_view class_name;
        Style defaults;
        bool has_text;
    };

    // The generic form is "CONTROL text, id, class, style, x, y, cx, cy [, exstyle]", its style
    // starting from WS_CHILD|WS_VISIBLE. Short forms are "[text,] id, x, y, cx, cy [, style [,
    // exstyle]]".
    ControlTemplate control() {
        static constexpr Style kChild = WS_CHILD | WS_VISIBLE;
        static const ShortForm forms[] = {
            {"DEFPUSHBUTTON", "BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, true},
            {"PUSHBUTTON", "BUTTON", BS_PUSHBUTTON | WS_TABSTOP, true},
            {"CHECKBOX", "BUTTON", BS_CHECKBOX | WS_TABSTOP, true},
            {"AUTOCHECKBOX", "BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, true},
            {"RADIOBUTTON", "BUTTON", BS_RADIOBUTTON, true},
            {"AUTORADIOBUTTON", "BUTTON", BS_AUTORADIOBUTTON, true},
            {"GROUPBOX", "BUTTON", BS_GROUPBOX, true},
            {"LTEXT", "STATIC", SS_LEFT | WS_GROUP, true},
            {"RTEXT", "STATIC", SS_RIGHT | WS_GROUP, true},
            {"CTEXT", "STATIC", SS_CENTER | WS_GROUP, true},
            {"ICON", "STATIC", SS_ICON, true},
            {"EDITTEXT", "EDIT", ES_LEFT | WS_BORDER | WS_TABSTOP, false},
            {"COMBOBOX", "COMBOBOX", CBS_SIMPLE | WS_TABSTOP, false},
            {"LISTBOX", "LISTBOX", LBS_NOTIFY | WS_BORDER, false},
        };
        ControlTemplate c;
        if (is_ident("CONTROL")) {
            advance();
            c.text = control_text();
            expect_punct(',');
            c.id = number();
            expect_punct(',');
            // The class may be quoted or bare, and keeps its case as written.
            if (tok_.kind == Token::Kind::String || tok_.kind == Token::Kind::Ident) {
                c.class_name = tok_.text;
                advance();
            } else {
                fail("class name expected");
            }
            expect_punct(',');
            c.style = style_expr(kChild);
            expect_punct(',');
            position(c, true);
            if (accept_comma()) c.ex_style = style_expr(0);
            return c;
        }
        // A keyword must match as a whole word, so the order of the rows does not decide between
        // PUSHBUTTON and DEFPUSHBUTTON.
        for (const ShortForm& f : forms) {
            if (!is_ident(f.keyword)) continue;
            advance();
            c.class_name = std::string(f.class_name);
            if (f.has_text) {
                c.text = control_text();
                expect_punct(',');
            }
            c.id = number();
            expect_punct(',');
            // An ICON statement may leave out its size.
            bool icon = f.keyword == "ICON";
            position(c, !icon);
            // Without a style argument, the style is WS_CHILD|WS_VISIBLE plus the row's defaults.
            // With one, the expression adds to the same defaults and may clear them with NOT.
            c.style = kChild | f.defaults;
            if (accept_comma()) {
                c.style = style_expr(kChild | f.defaults);
                if (accept_comma()) c.ex_style = style_expr(0);
            }
            return c;
        }
        // Anything else inside the control block fails, quoting the token's text.
        fail("unknown control statement '" + tok_.text + "'");
    }

    // A bare identifier is kept as text and is not looked up as a symbol. A numeric expression
    // becomes its decimal text, so "ICON 100, ..." stores the text "100".
    std::string control_text() {
        if (tok_.kind == Token::Kind::String) return string_value();
        if (tok_.kind == Token::Kind::Ident) {  // an icon named without quotes
            std::string s = tok_.text;
            advance();
            return s;
        }
        return std::to_string(number());
    }

    void position(ControlTemplate& c, bool size_required) {
        c.x = number();
        expect_punct(',');
        c.y = number();
        // For ICON, a comma after y must be followed by both cx and cy, so a style can only follow
        // a full size. Without a size, cx and cy keep their ControlTemplate defaults.
        if (!size_required) {
            // ICON name, id, x, y [, cx, cy [, style ...]]
            if (!is_punct(',')) return;
            advance();
            c.cx = number();
            expect_punct(',');
            c.cy = number();
            return;
        }
        expect_punct(',');
        c.cx = number();
        expect_punct(',');
        c.cy = number();
    }

    Lexer lex_;
    Token tok_;
};

// A linear search that ignores case and returns the first match. The pointer points into the
// vector and stays valid while the vector is unchanged, for the whole run in the case of the
// static script.
template <class T>
const T* find_by_name(const std::vector<T>& items, std::string_view name) {
    for (const T& item : items) {
        if (iequals(item.name, name)) return &item;
    }
    return nullptr;
}

std::string embedded_path(const FileResource* r) {
    return r ? ":/resources/" + r->file : std::string();
}

}  // namespace

// Looks up the table names only: "ws_child" finds WS_CHILD, but #define symbols are not consulted.
std::optional<Style> style_value(std::string_view name) {
    const auto& table = style_table();
    auto it = table.find(upper(name));
    if (it == table.end()) return std::nullopt;
    return it->second;
}

// A linear search by id: the first control with that id wins, and nullptr comes back when none has
// it.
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

// A ParseError becomes error and line with no script, so one bad statement anywhere yields no
// script at all. Other exceptions are not caught here.
ParseResult parse_resource_script(std::string_view text) {
    ParseResult result;
    try {
        Parser parser(text);
        result.script = parser.parse();
    } catch (const ParseError& e) {
        result.error = e.what();
        result.line = e.line;
    }
    return result;
}

const ResourceScript& program_resources() {
    // Initialised once, on the first call; when the file is missing or does not parse, one warning
    // is logged and an empty script is kept for every later lookup.
    static const ResourceScript script = [] {
        QFile file(QStringLiteral(":/resources/felimetro.rc"));
        if (!file.open(QIODevice::ReadOnly)) {
            qWarning("kit: the resource script :/resources/felimetro.rc is missing");
            return ResourceScript{};
        }
        QByteArray bytes = file.readAll();
        ParseResult parsed = parse_resource_script(
            std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
        if (!parsed.script) {
            qWarning("kit: felimetro.rc line %d: %s", parsed.line, parsed.error.c_str());
            return ResourceScript{};
        }
        // Moves the parsed script out of the optional into the static.
        return *std::move(parsed.script);
    }();
    return script;
}

std::string icon_path(std::string_view name) {
    return embedded_path(program_resources().icon(name));
}

std::string bitmap_path(std::string_view name) {
    return embedded_path(program_resources().bitmap(name));
}

}  // namespace kit
