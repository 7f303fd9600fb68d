// SPDX-License-Identifier: MIT
// The program's resources: its embedded felimetro.rc, parsed into the three
// dialog templates, and the images it names.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "platform/kit/resources.h"

using namespace kit;

namespace {

// Flags carried by every control expected below, each of which adds its own flags to these.
constexpr Style kChild = WS_CHILD | WS_VISIBLE;
// The full dialog style. The tests also compare it with a raw value, so any change in a flag
// constant shows up.
constexpr Style kDialogStyle =
    WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;

// One expected control, with position, size and style as written in the script.
struct Expected {
    const char* class_name;
    const char* text;
    int id;
    int x, y, cx, cy;
    Style style;
};

// A size mismatch stops here, since the loop indexes both lists by the same position. Controls are
// matched by order, so script order matters.
void expect_controls(const DialogTemplate& d, const std::vector<Expected>& expected) {
    ASSERT_EQ(d.controls.size(), expected.size()) << d.name;
    for (size_t i = 0; i < expected.size(); ++i) {
        const ControlTemplate& c = d.controls[i];
        const Expected& e = expected[i];
        SCOPED_TRACE(d.name + " control #" + std::to_string(i + 1) + " id " + std::to_string(e.id));
        // The class is compared without case. Tests that care about the exact spelling check it
        // separately.
        EXPECT_TRUE(
            QString::fromStdString(c.class_name).compare(e.class_name, Qt::CaseInsensitive) == 0)
            << c.class_name;
        EXPECT_EQ(c.text, e.text);
        EXPECT_EQ(c.id, e.id);
        EXPECT_EQ(c.x, e.x);
        EXPECT_EQ(c.y, e.y);
        EXPECT_EQ(c.cx, e.cx);
        EXPECT_EQ(c.cy, e.cy);
        // On failure, the styles are printed in hex.
        EXPECT_EQ(c.style, e.style) << std::hex << c.style << " != " << e.style;
    }
}

}  // namespace

// Checks the header fields, then all 14 controls in script order.
TEST(ProgramResources, MainDialogTemplate) {
    const DialogTemplate* d = program_resources().dialog("FELIMETRO");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->caption, "FELIMETRI");
    EXPECT_EQ(d->x, 178);
    EXPECT_EQ(d->y, 80);
    EXPECT_EQ(d->cx, 255);
    EXPECT_EQ(d->cy, 187);
    EXPECT_EQ(d->style, kDialogStyle);
    // The same style is pinned both as named flags and as a raw number.
    EXPECT_EQ(d->style, 0x90C800C0u);
    EXPECT_EQ(d->font_points, 8);
    EXPECT_EQ(d->font_face, "MS Sans Serif");
    expect_controls(
        *d, {
                {"BUTTON", "Esci", 1, 205, 165, 41, 14, kChild | BS_DEFPUSHBUTTON | WS_TABSTOP},
                {"BUTTON", "Imposta", 103, 104, 165, 41, 14, kChild | BS_PUSHBUTTON | WS_TABSTOP},
                {"BUTTON", "Pratica", 102, 56, 165, 41, 14, kChild | BS_PUSHBUTTON | WS_TABSTOP},
                {"BUTTON", "Teoria", 101, 8, 165, 41, 14, kChild | BS_PUSHBUTTON | WS_TABSTOP},
                {"STATIC", "FELIMETRO", -1, 6, 39, 18, 20, kChild | SS_ICON},
                {"BUTTON", " Risultati: ", 104, 8, 64, 238, 70, kChild | BS_GROUPBOX},
                {"COMBOBOX", "", 105, 123, 45, 123, 76,
                 kChild | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
                {"STATIC", "Scegli il nome del micio:", -1, 36, 48, 82, 8,
                 kChild | SS_RIGHT | WS_GROUP},
                {"STATIC", "Zendra's Cattery - Allevamento di Gatti Norvegesi delle Foreste.", 107,
                 8, 136, 238, 8, kChild | SS_CENTER | WS_GROUP},
                {"STATIC", "www.zendracattery.example", 106, 90, 147, 75, 8,
                 kChild | SS_CENTER | WS_GROUP},
                {"STATIC", "", 10, 16, 78, 226, 8, kChild | SS_LEFT | WS_GROUP},
                {"STATIC", "", 11, 16, 97, 226, 8, kChild | SS_LEFT | WS_GROUP},
                {"STATIC", "", 12, 16, 113, 226, 8, kChild | SS_LEFT | WS_GROUP},
                {"TBitMap", "TBitMap", 110, -1, 0, 256, 36, kChild},
            });
    // The template names its banner class as written.
    EXPECT_EQ(d->controls.back().class_name, "TBitMap");
}

// The text-box template has a button, an icon and a read-only multi-line edit.
TEST(ProgramResources, TextBoxTemplate) {
    const DialogTemplate* d = program_resources().dialog("MSG");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->caption, "MSG");
    // Comparing all four numbers as one vector shows them together on failure.
    EXPECT_EQ(std::vector<int>({d->x, d->y, d->cx, d->cy}), std::vector<int>({152, 82, 258, 153}));
    EXPECT_EQ(d->style, kDialogStyle);
    EXPECT_EQ(d->font_points, 8);
    EXPECT_EQ(d->font_face, "MS Sans Serif");
    expect_controls(
        *d, {
                {"BUTTON", "OK", 1, 216, 132, 36, 14, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON},
                {"STATIC", "felimetro", -1, 225, 10, 18, 20, kChild | SS_ICON},
                {"EDIT", "", 101, 7, 7, 202, 139,
                 kChild | WS_BORDER | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL |
                     ES_READONLY},
            });
}

// This template's style is checked only as a raw number.
TEST(ProgramResources, RegisterTemplate) {
    const DialogTemplate* d = program_resources().dialog("MICI");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->caption, "Gestione dei mici da monitorare:");
    EXPECT_EQ(std::vector<int>({d->x, d->y, d->cx, d->cy}), std::vector<int>({40, 60, 334, 131}));
    EXPECT_EQ(d->style, 0x90C800C0u);
    EXPECT_EQ(d->font_points, 8);
    EXPECT_EQ(d->font_face, "MS Sans Serif");
    expect_controls(
        *d,
        {
            {"BUTTON", "OK", 101, 277, 101, 50, 14, kChild | BS_DEFPUSHBUTTON | WS_TABSTOP},
            {"STATIC", "felimetro", -1, 293, 62, 18, 20, kChild | SS_ICON},
            {"TWBrowse", "", 103, 7, 8, 261, 107, kChild | WS_BORDER | WS_TABSTOP},
            {"BUTTON", "Nuovo Micio", 102, 277, 8, 50, 14, kChild | BS_PUSHBUTTON | WS_TABSTOP},
            {"BUTTON", "Togli Micio", 104, 277, 30, 50, 14, kChild | BS_PUSHBUTTON | WS_TABSTOP},
            {"STATIC", "Il campo del NOME è obbligatorio. Il formato della data è: GGMMAA", -1, 7,
             119, 260, 8, kChild | SS_LEFT | WS_GROUP},
        });
    // The exact spelling is kept here, while expect_controls matched it without case.
    EXPECT_EQ(d->controls[2].class_name, "TWBrowse");
}

// Lookups ignore case: felimetro, FELIMETRO and Felimetro all find the same entry. Unknown names
// give null or an empty path.
TEST(ProgramResources, ImagesAndLookupWithoutCase) {
    const ResourceScript& r = program_resources();
    ASSERT_NE(r.icon("felimetro"), nullptr);
    EXPECT_EQ(r.icon("FELIMETRO")->file, "felimetro.ico");
    ASSERT_NE(r.bitmap("Zendra"), nullptr);
    EXPECT_EQ(r.bitmap("ZENDRA")->file, "zendra.bmp");
    // The paths point into the Qt resource system under :/resources.
    EXPECT_EQ(icon_path("Felimetro"), ":/resources/felimetro.ico");
    EXPECT_EQ(bitmap_path("zendra"), ":/resources/zendra.bmp");
    EXPECT_EQ(bitmap_path("NOSUCH"), "");
    EXPECT_NE(r.dialog("felimetro"), nullptr);
    EXPECT_NE(r.dialog("Mici"), nullptr);
    EXPECT_EQ(r.dialog("NOSUCH"), nullptr);
    EXPECT_EQ(r.dialogs.size(), 3u);
}

// Fails whenever the embedded copy and the source script differ by any byte, for instance after
// the script is edited without a rebuild.
TEST(ProgramResources, EmbeddedScriptIsTheSourceFile) {
    QFile embedded(":/resources/felimetro.rc");
    ASSERT_TRUE(embedded.open(QIODevice::ReadOnly));
    QFile source(QStringLiteral(FELIMETRO_SOURCE_DIR "/resources/felimetro.rc"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    EXPECT_EQ(embedded.readAll(), source.readAll());
}
