// SPDX-License-Identifier: MIT
// The resource script parser, without Qt: small scripts that show its rules,
// and each of its errors with the line it names.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/kit/rc/parser.h"

using namespace kit;

namespace {

// The base style of every control. The expectations below add each statement's own defaults to it.
constexpr Style kChild = WS_CHILD | WS_VISIBLE;

}  // namespace

TEST(ResourceScript, ShortFormsTakeTheirDefaultStyles) {
    // 65001 is the only code page accepted (see the "not UTF-8" error case).
    const char* text =
        "#pragma code_page(65001)\n"
        "D DIALOG 1, 2, 30, 40\n"
        "CAPTION \"Quote here\"\n"
        "BEGIN\n"
        "  PUSHBUTTON \"A\", 1, 0, 0, 10, 10\n"
        "  EDITTEXT 200, 0, 0, 10, 10\n"
        "  COMBOBOX 3, 0, 0, 10, 10, CBS_DROPDOWNLIST\n"
        "  ICON \"I\", 4, 5, 6, 18, 20\n"
        "  CONTROL \"x\", 5, \"BUTTON\", BS_GROUPBOX | 0x10000, 1, 1, 2, 2\n"
        "  CTEXT \"c\", -1, 0, 0, 1, 1 // a comment\n"
        "END\n";
    ParseResult r = parse_resource_script(text);
    // On failure, prints the parser's message and line.
    ASSERT_TRUE(r.script) << r.error << " line " << r.line;
    const DialogTemplate& d = r.script->dialogs.at(0);
    // Without STYLE: popup, border, system menu; CAPTION adds the caption bar.
    EXPECT_EQ(d.style, WS_POPUP | WS_CAPTION | WS_SYSMENU);
    EXPECT_EQ(d.caption, "Quote here");
    // With no FONT statement, font_points is 0.
    EXPECT_EQ(d.font_points, 0);
    ASSERT_EQ(d.controls.size(), 6u);
    EXPECT_EQ(d.controls[0].class_name, "BUTTON");
    // PUSHBUTTON is a BUTTON with BS_PUSHBUTTON and a tab stop.
    EXPECT_EQ(d.controls[0].style, kChild | BS_PUSHBUTTON | WS_TABSTOP);
    // EDITTEXT takes no text, so its first number is the id and its text is empty.
    EXPECT_EQ(d.controls[1].id, 200);
    EXPECT_EQ(d.controls[1].class_name, "EDIT");
    EXPECT_EQ(d.controls[1].text, "");
    EXPECT_EQ(d.controls[1].style, kChild | ES_LEFT | WS_BORDER | WS_TABSTOP);
    EXPECT_EQ(d.controls[2].class_name, "COMBOBOX");
    // The style written after COMBOBOX is added to the defaults, not put in their place.
    EXPECT_EQ(d.controls[2].style, kChild | CBS_DROPDOWNLIST | WS_TABSTOP);
    EXPECT_EQ(d.controls[3].class_name, "STATIC");
    EXPECT_EQ(d.controls[3].text, "I");
    // ICON becomes a STATIC with SS_ICON and no tab stop; its four numbers are x, y, cx, cy.
    EXPECT_EQ(d.controls[3].style, kChild | SS_ICON);
    EXPECT_EQ(d.controls[3].x, 5);
    EXPECT_EQ(d.controls[3].cx, 18);
    // The raw 0x10000 is the value of WS_TABSTOP (see StyleNamesAreNumbers), which is why the tab
    // stop shows up here.
    EXPECT_EQ(d.controls[4].style, kChild | BS_GROUPBOX | WS_TABSTOP);
    EXPECT_EQ(d.controls[5].id, -1);
    // CTEXT is SS_CENTER with WS_GROUP, and the trailing // comment is skipped.
    EXPECT_EQ(d.controls[5].style, kChild | SS_CENTER | WS_GROUP);
}

TEST(ResourceScript, ScriptsThatParse) {
    struct Case {
        const char* name;
        const char* text;
        std::function<void(const ResourceScript&)> check;
    };
    const Case cases[] = {
        {"an empty script has no resources", "// nothing but a comment\n",
         [](const ResourceScript& s) {
             // A script with only a comment parses and yields no resources of any kind.
             EXPECT_TRUE(s.dialogs.empty());
             EXPECT_TRUE(s.icons.empty());
             EXPECT_TRUE(s.bitmaps.empty());
         }},
        {"LANGUAGE is passed over between resources",
         "A ICON \"a.ico\"\nLANGUAGE 0x10, 0x01 // Italian\nD DIALOG 0, 0, 1, 1\nBEGIN\nEND\n",
         [](const ResourceScript& s) {
             // The icon before LANGUAGE and the dialog after it are both kept, and the comment at
             // the end of the line is skipped.
             ASSERT_EQ(s.dialogs.size(), 1u);
             EXPECT_EQ(s.dialogs[0].name, "D");
             EXPECT_EQ(s.icons.size(), 1u);
         }},
        {"STYLE replaces the default and FONT adds DS_SETFONT",
         "D DIALOG 0, 0, 1, 1\nSTYLE WS_POPUP | 0x80\nFONT 8, \"MS Sans Serif\"\nBEGIN\nEND\n",
         [](const ResourceScript& s) {
             const DialogTemplate& d = s.dialogs.at(0);
             // The STYLE line takes the place of the default, so WS_CAPTION and WS_SYSMENU are
             // missing. FONT alone adds DS_SETFONT.
             EXPECT_EQ(d.style, WS_POPUP | DS_MODALFRAME | DS_SETFONT);
             EXPECT_EQ(d.font_points, 8);
             EXPECT_EQ(d.font_face, "MS Sans Serif");
             // With no CAPTION the caption is empty.
             EXPECT_EQ(d.caption, "");
         }},
        {"negative and hex numbers",
         "D DIALOG -3, 0x10, 1, 1\nBEGIN\n  CONTROL \"\", -1, \"X\", 0x20, -5, -6, 7, 8\nEND\n",
         [](const ResourceScript& s) {
             const DialogTemplate& d = s.dialogs.at(0);
             EXPECT_EQ(d.x, -3);
             // 0x10 is read as hex, giving 16.
             EXPECT_EQ(d.y, 16);
             const ControlTemplate& c = d.controls.at(0);
             EXPECT_EQ(c.id, -1);
             EXPECT_EQ(c.class_name, "X");
             // A CONTROL with a numeric style gets only the base style added. It has no tab stop
             // here because 0x20, unlike the 0x10000 above, does not include one.
             EXPECT_EQ(c.style, kChild | 0x20u);
             EXPECT_EQ(std::vector<int>({c.x, c.y, c.cx, c.cy}), std::vector<int>({-5, -6, 7, 8}));
         }},
        {"a short form's styles add to its defaults",
         "D DIALOG 0, 0, 1, 1\nBEGIN\n  LTEXT \"a\", 1, 0, 0, 1, 1, SS_NOPREFIX | "
         "WS_DISABLED\nEND\n",
         [](const ResourceScript& s) {
             // LTEXT's defaults are SS_LEFT and WS_GROUP, and the flags written after it are added
             // to them.
             EXPECT_EQ(s.dialogs.at(0).controls.at(0).style,
                       kChild | SS_LEFT | WS_GROUP | SS_NOPREFIX | WS_DISABLED);
         }},
        {"texts keep their UTF-8 bytes, apostrophes and slashes",
         "D DIALOG 0, 0, 1, 1\nCAPTION \"Città d'Arte // 2\"\nBEGIN\nEND\n",
         [](const ResourceScript& s) {
             // The à is kept as its two UTF-8 bytes, and the // inside quotes is text, not a
             // comment.
             EXPECT_EQ(s.dialogs.at(0).caption, "Citt\xC3\xA0 d'Arte // 2");
         }},
        {"keywords, styles and names are read without regard to case",
         "d dialog 0, 0, 1, 1\nstyle ws_popup\nbegin\n  ltext \"a\", 1, 0, 0, 1, 1\nend\n"
         "z Bitmap \"z.bmp\"\n",
         [](const ResourceScript& s) {
             // dialog(), bitmap() and icon() find a resource by name regardless of case and return
             // nullptr when there is none. Z is a bitmap, so icon("Z") is null.
             ASSERT_NE(s.dialog("D"), nullptr);
             EXPECT_EQ(s.dialog("D")->style, WS_POPUP);
             EXPECT_EQ(s.dialog("D")->controls.at(0).class_name, "STATIC");
             ASSERT_NE(s.bitmap("Z"), nullptr);
             EXPECT_EQ(s.bitmap("Z")->file, "z.bmp");
             EXPECT_EQ(s.icon("Z"), nullptr);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParseResult r = parse_resource_script(c.text);
        ASSERT_TRUE(r.script) << r.error << " line " << r.line;
        // A successful parse leaves the error text empty.
        EXPECT_TRUE(r.error.empty());
        c.check(*r.script);
    }
}

TEST(ResourceScript, ErrorsNameTheirLine) {
    struct Case {
        const char* name;
        const char* text;
        int line;
        const char* error;  // a part of the message
    };
    const Case cases[] = {
        {"unknown style", "D DIALOG 0,0,1,1\nSTYLE WS_NOSUCH\nBEGIN\nEND\n", 2,
         "unknown name 'WS_NOSUCH'"},
        {"missing END", "D DIALOG 0,0,1,1\nBEGIN\n  LTEXT \"a\", 1, 0, 0, 1, 1\n", 4,
         "END expected"},
        {"missing BEGIN", "D DIALOG 0,0,1,1\nCAPTION \"a\"\n", 3, "BEGIN expected"},
        {"unterminated string", "D DIALOG 0,0,1,1\nCAPTION \"abc\nBEGIN\nEND\n", 2,
         "unterminated string"},
        {"not UTF-8", "#pragma code_page(1252)\n", 1, "code page 65001"},
        {"malformed code page", "#pragma code_page 65001\n", 1, "malformed"},
        {"unknown control", "D DIALOG 0,0,1,1\nBEGIN\n  SLIDER 1, 0, 0, 1, 1\nEND\n", 3,
         "unknown control statement 'SLIDER'"},
        {"missing size", "D DIALOG 0,0,1,1\nBEGIN\n  LTEXT \"a\", 1, 0, 0\nEND\n", 4,
         "',' expected"},
        {"unsupported resource", "X MENU\n", 1, "unsupported resource type 'MENU'"},
        {"lines counted through comments", "// one\n// two\nD DIALOG 0,0,1,1\nSTYLE WS_NOSUCH\n", 4,
         "unknown name"},
        // What the program's script does not use is refused, not passed over.
        {"symbol definition", "#define IDC_NAME 200\n", 1, "unsupported directive"},
        {"arithmetic", "D DIALOG 0,0,1+1,1\n", 1, "unexpected character '+'"},
        {"NOT in a style",
         "D DIALOG 0,0,1,1\nBEGIN\n  PUSHBUTTON \"A\", 1, 0, 0, 1, 1, NOT WS_TABSTOP\nEND\n", 3,
         "unknown name 'NOT'"},
        {"memory option", "D DIALOG DISCARDABLE 0,0,1,1\n", 1, "number expected"},
        {"number suffix", "D DIALOG 0,0,1L,1\n", 1, "bad number"},
        {"extended dialog", "D DIALOGEX 0,0,1,1\n", 1, "unsupported resource type 'DIALOGEX'"},
        {"extended style", "D DIALOG 0,0,1,1\nEXSTYLE 0x200\nBEGIN\nEND\n", 2,
         "unknown dialog statement 'EXSTYLE'"},
        {"font weight", "D DIALOG 0,0,1,1\nFONT 8, \"MS Sans Serif\", 700\nBEGIN\nEND\n", 2,
         "unknown dialog statement ','"},
        {"control's extended style",
         "D DIALOG 0,0,1,1\nBEGIN\n  LTEXT \"a\", 1, 0, 0, 1, 1, SS_LEFT, 0x200\nEND\n", 3,
         "unknown control statement ','"},
        {"braces for BEGIN and END", "D DIALOG 0,0,1,1\n{\n}\n", 2, "unexpected character '{'"},
        {"block comment", "/* a comment */\n", 1, "unexpected character '/'"},
        {"escape sequence", "D DIALOG 0,0,1,1\nCAPTION \"a\\nb\"\n", 2, "escape sequences"},
        {"quoted resource name", "\"D\" DIALOG 0,0,1,1\n", 1, "resource name expected"},
        {"class name without quotes",
         "D DIALOG 0,0,1,1\nBEGIN\n  CONTROL \"x\", 1, BUTTON, 0, 0, 0, 1, 1\nEND\n", 3,
         "class name expected"},
        {"icon without size", "D DIALOG 0,0,1,1\nBEGIN\n  ICON \"I\", 4, 5, 6\nEND\n", 4,
         "',' expected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParseResult r = parse_resource_script(c.text);
        // A failed parse gives no script at all, not a partial one.
        EXPECT_FALSE(r.script);
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
        EXPECT_EQ(r.line, c.line) << r.error;
    }
}

TEST(ResourceScript, StyleNamesAreNumbers) {
    // style_value returns an optional number and reads names regardless of case; an unknown name
    // gives an empty optional.
    EXPECT_EQ(style_value("WS_TABSTOP"), 0x00010000u);
    EXPECT_EQ(style_value("ws_tabstop"), 0x00010000u);
    EXPECT_EQ(style_value("ES_READONLY"), 0x0800u);
    EXPECT_EQ(style_value("SS_ICON"), 3u);
    EXPECT_FALSE(style_value("WS_NOSUCH"));
}
