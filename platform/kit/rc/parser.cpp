// SPDX-License-Identifier: MIT
#include "platform/kit/rc/parser.h"

#include "platform/kit/rc/lexer.h"
#include "platform/text/text.h"

namespace kit {

namespace {

// The base style of every control, added before any default or named style.
constexpr Style kChild = WS_CHILD | WS_VISIBLE;

// A control statement of the short form: its class and default styles.
struct ShortForm {
    std::string_view keyword;
    std::string_view class_name;
    Style defaults;
    bool has_text;
};

// Searched in this order, each keyword matched without regard to case. EDITTEXT and COMBOBOX have
// no text, so their statements start with the id.
constexpr ShortForm kShortForms[] = {
    {"DEFPUSHBUTTON", "BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, true},
    {"PUSHBUTTON", "BUTTON", BS_PUSHBUTTON | WS_TABSTOP, true},
    {"GROUPBOX", "BUTTON", BS_GROUPBOX, true},
    {"LTEXT", "STATIC", SS_LEFT | WS_GROUP, true},
    {"RTEXT", "STATIC", SS_RIGHT | WS_GROUP, true},
    {"CTEXT", "STATIC", SS_CENTER | WS_GROUP, true},
    {"ICON", "STATIC", SS_ICON, true},
    {"EDITTEXT", "EDIT", ES_LEFT | WS_BORDER | WS_TABSTOP, false},
    {"COMBOBOX", "COMBOBOX", CBS_SIMPLE | WS_TABSTOP, false},
};

class Parser {
  public:
    // Reads the first token at once, so a lexer error in it is thrown while the parser is being
    // built.
    explicit Parser(std::string_view text) : lex_(text) { advance(); }

    // Reads statements until the End token. LANGUAGE's two numbers are read and dropped. Every
    // other statement must start with a name token, so a resource named by a number is rejected.
    ResourceScript parse() {
        ResourceScript script;
        while (tok_.kind != Token::Kind::End) {
            if (is_ident("LANGUAGE")) {
                advance();
                number();
                expect_comma();
                number();
                continue;
            }
            if (tok_.kind != Token::Kind::Ident) fail("resource name expected");
            const std::string name = tok_.text;
            advance();
            if (is_ident("DIALOG")) {
                advance();
                script.dialogs.push_back(dialog(name));
            } else if (is_ident("ICON")) {
                advance();
                script.icons.push_back({name, text("file name expected")});
            } else if (is_ident("BITMAP")) {
                advance();
                script.bitmaps.push_back({name, text("file name expected")});
            } else {
                fail("unsupported resource type '" + tok_.text + "'");
            }
        }
        return script;
    }

  private:
    // Reports the line of the current token, which is the one that failed to match.
    [[noreturn]] void fail(const std::string& what) const { throw ParseError(what, tok_.line); }

    void advance() { tok_ = lex_.next(); }

    bool is_ident(std::string_view word) const {
        return tok_.kind == Token::Kind::Ident && text::equal_ignoring_case(tok_.text, word);
    }
    // Punct tokens always hold exactly one character, so text[0] exists.
    bool is_punct(char c) const { return tok_.kind == Token::Kind::Punct && tok_.text[0] == c; }
    void expect_comma() {
        if (!is_punct(',')) fail("',' expected");
        advance();
    }
    bool accept_comma() {
        if (!is_punct(',')) return false;
        advance();
        return true;
    }

    std::string text(const char* missing = "text expected") {
        if (tok_.kind != Token::Kind::String) fail(missing);
        std::string s = tok_.text;
        advance();
        return s;
    }

    int number() {
        if (tok_.kind != Token::Kind::Number) fail("number expected");
        const long long v = tok_.number;
        advance();
        return static_cast<int>(v);
    }

    // Style names and numbers joined by "|", added to the defaults.
    Style styles(Style defaults) {
        Style set = defaults;
        while (true) {
            if (tok_.kind == Token::Kind::Number) {
                set |= static_cast<Style>(tok_.number);
            } else if (tok_.kind != Token::Kind::Ident) {
                fail("style expected");
            } else if (auto s = style_value(tok_.text)) {
                set |= *s;
            } else {
                fail("unknown name '" + tok_.text + "'");
            }
            advance();
            if (!is_punct('|')) return set;
            advance();
        }
    }

    // A STYLE statement replaces the default popup style outright (styles(0)), and a repeated
    // statement overwrites the earlier one. WS_CAPTION and DS_SETFONT are added after the loop, so
    // they apply even when STYLE omits them. "FONT 0, ..." adds no DS_SETFONT.
    DialogTemplate dialog(const std::string& name) {
        DialogTemplate d;
        d.name = name;
        rectangle(d.x, d.y, d.cx, d.cy);
        // Without a STYLE statement a dialog is a popup with a border and a
        // system menu.
        d.style = WS_POPUP | WS_BORDER | WS_SYSMENU;
        bool caption_given = false;
        while (!is_ident("BEGIN")) {
            if (tok_.kind == Token::Kind::End) fail("BEGIN expected");
            if (is_ident("STYLE")) {
                advance();
                d.style = styles(0);
            } else if (is_ident("CAPTION")) {
                advance();
                d.caption = text();
                caption_given = true;
            } else if (is_ident("FONT")) {
                advance();
                d.font_points = number();
                expect_comma();
                d.font_face = text();
            } else {
                fail("unknown dialog statement '" + tok_.text + "'");
            }
        }
        // A caption turns the caption bar on, as the resource compiler does.
        if (caption_given) d.style |= WS_CAPTION;
        // A FONT statement implies DS_SETFONT.
        if (d.font_points != 0) d.style |= DS_SETFONT;
        advance();  // BEGIN
        while (!is_ident("END")) {
            if (tok_.kind == Token::Kind::End) fail("END expected");
            d.controls.push_back(control());
        }
        advance();  // END
        return d;
    }

    // In the CONTROL form the styles come before the rectangle and are added to kChild alone. In
    // the short forms the styles are optional, follow a comma after the rectangle, and are added
    // to kChild plus the keyword's defaults. For example, "EDITTEXT 10, 5, 5, 100, 12,
    // ES_MULTILINE" gives class EDIT and style 0x50810004.
    ControlTemplate control() {
        ControlTemplate c;
        if (is_ident("CONTROL")) {
            advance();
            c.text = text();
            expect_comma();
            c.id = number();
            expect_comma();
            c.class_name = text("class name expected");
            expect_comma();
            c.style = styles(kChild);
            expect_comma();
            rectangle(c.x, c.y, c.cx, c.cy);
            return c;
        }
        // Inside BEGIN…END, ICON is read here as a STATIC control, not as an icon resource.
        for (const ShortForm& f : kShortForms) {
            if (!is_ident(f.keyword)) continue;
            advance();
            c.class_name = std::string(f.class_name);
            if (f.has_text) {
                c.text = text();
                expect_comma();
            }
            c.id = number();
            expect_comma();
            rectangle(c.x, c.y, c.cx, c.cy);
            c.style = accept_comma() ? styles(kChild | f.defaults) : kChild | f.defaults;
            return c;
        }
        fail("unknown control statement '" + tok_.text + "'");
    }

    // x, y, cx, cy: a position and size in dialog units.
    void rectangle(int& x, int& y, int& cx, int& cy) {
        x = number();
        expect_comma();
        y = number();
        expect_comma();
        cx = number();
        expect_comma();
        cy = number();
    }

    Lexer lex_;
    Token tok_;
};

}  // namespace

// On success, error stays empty and line stays 0. On a ParseError, script stays nullopt and error
// and line hold the message and its 1-based line. The parser is built inside the try, so errors in
// the first token are caught too.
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

}  // namespace kit
