// SPDX-License-Identifier: MIT
// Dialog units and fonts.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QRect>

#include "platform/kit/dialogunits.h"
#include "platform/kit/font.h"

using namespace kit;

TEST(DialogUnits, ScaleByTheBaseUnitsAndRound) {
    const BaseUnits units{6, 13};
    struct Case {
        int x, y, cx, cy;
        QRect px;
    };
    const Case cases[] = {
        {0, 0, 4, 8, QRect(0, 0, 6, 13)},
        {255, 187, 255, 187, QRect(383, 304, 383, 304)},  // 382.5 and 303.875 round up
        {-1, 0, 256, 36, QRect(-2, 0, 384, 59)},          // -1.5 rounds away from zero
        {1, 1, 1, 1, QRect(2, 2, 2, 2)},                  // 1.5 and 1.625
    };
    for (const Case& c : cases) {
        EXPECT_EQ(to_pixels(units, c.x, c.y, c.cx, c.cy), c.px) << c.x << "," << c.y;
    }
}

TEST(DialogUnits, TemplateFontIsLiberationSansAtEightPoints) {
    for (const char* face : {"MS Sans Serif", "Ms Sans Serif", "ms sans serif"}) {
        QFont font = template_font(face, 8);
        EXPECT_EQ(font.pixelSize(), 11) << face;  // 8 pt at 96 dpi
        EXPECT_EQ(QFontInfo(font).family(), "Liberation Sans") << face;
    }
    EXPECT_EQ(font_family("Courier New"), "Courier New");
    // No font: the kit's default, the same as 8-point MS Sans Serif.
    EXPECT_EQ(template_font("", 0), template_font("MS Sans Serif", 8));
}

TEST(DialogUnits, BaseUnitsComeFromTheFontMetrics) {
    const BaseUnits small = base_units(template_font("MS Sans Serif", 8));
    const BaseUnits large = base_units(template_font("MS Sans Serif", 16));
    // Liberation Sans at 11 px: letters about 6 px wide, lines about 13 px.
    EXPECT_GE(small.bx, 5);
    EXPECT_LE(small.bx, 7);
    EXPECT_GE(small.by, 12);
    EXPECT_LE(small.by, 14);
    EXPECT_GT(large.bx, small.bx);
    EXPECT_GT(large.by, small.by);
}

TEST(Font, IdenticalRequestsShareOneFont) {
    auto a = TFont::New("Ms Sans Serif", 0, -12);
    auto b = TFont::New("Ms Sans Serif", 0, -12, false);
    auto c = TFont::New("MS SANS SERIF", 0, -12);
    auto bold = TFont::New("Ms Sans Serif", 0, -12, true);
    auto underlined = TFont::New("Ms Sans Serif", 0, -12, false, false, true);
    auto taller = TFont::New("Ms Sans Serif", 0, -14);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, c);
    EXPECT_NE(a, bold);
    EXPECT_NE(a, underlined);
    EXPECT_NE(a, taller);
    EXPECT_TRUE(bold->qfont().bold());
    EXPECT_TRUE(underlined->qfont().underline());
}

// "MS Sans Serif" came in 8, 10, 12, 14, 18 and 24 points, whose character
// heights at 96 dpi are 11, 13, 16, 19, 24 and 32 pixels; a request gets the
// largest that does not exceed it. Other faces keep the size asked for.
TEST(Font, ACharacterHeightGetsTheFacesFixedSize) {
    struct Case {
        const char* what;
        const char* face;
        int height;
        int pixels;
    };
    const Case cases[] = {
        {"the dialogs' request: 8 points", "Ms Sans Serif", -12, 11},
        {"the text box's request: 10 points", "Ms Sans Serif", -14, 13},
        {"exactly the 8-point height", "MS SANS SERIF", -11, 11},
        {"just below the 12-point height", "ms sans serif", -15, 13},
        {"exactly the 12-point height", "Ms Sans Serif", -16, 16},
        {"between 14 and 18 points", "Ms Sans Serif", -23, 19},
        {"exactly the 24-point height", "Ms Sans Serif", -32, 32},
        {"below the smallest: the smallest", "Ms Sans Serif", -8, 11},
        {"one pixel: the smallest", "Ms Sans Serif", -1, 11},
        {"above the largest: the largest", "Ms Sans Serif", -48, 32},
        {"no height: the default 8 points", "Ms Sans Serif", 0, 11},
        {"another face drawn by the same substitute", "Arial", -12, 12},
        {"another face keeps its size", "Courier New", -14, 14},
        {"a name that only contains the face", "MS Sans Serif Bold", -14, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TFont::New(c.face, 0, c.height)->qfont().pixelSize(), c.pixels);
    }
    for (const char* face : {"Ms Sans Serif", "Arial"}) {
        EXPECT_EQ(QFontInfo(TFont::New(face, 0, -12)->qfont()).family(), "Liberation Sans") << face;
    }
    // The size the request gets, not the request, is what the text is drawn
    // at: the 8-point size is the template font's.
    EXPECT_EQ(QFontMetrics(TFont::New("Ms Sans Serif", 0, -12)->qfont()).height(),
              QFontMetrics(template_font("MS Sans Serif", 8)).height());
}

TEST(Font, ACellHeightFitsTheLineThenTakesTheFixedSizeBelow) {
    // A positive height is the cell: the line fits in it.
    auto cell = TFont::New("Ms Sans Serif", 0, 16);
    EXPECT_LE(QFontMetrics(cell->qfont()).height(), 16);
    EXPECT_EQ(cell->qfont().pixelSize(), 13);
    auto other = TFont::New("Arial", 0, 16);
    EXPECT_LE(QFontMetrics(other->qfont()).height(), 16);
    EXPECT_GT(other->qfont().pixelSize(), 13) << "no fixed sizes for another face";
}
