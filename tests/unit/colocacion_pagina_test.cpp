/*
 * Checks colocarPagina, which fits a page of a given width and height onto paper by deciding
 * whether to turn the paper, the scale, and the offsets that centre the page.
 */
#include <gtest/gtest.h>

#include "plugins/colocacion_pagina.h"

using namespace quelvaris;

TEST(ColocacionPagina, LandscapeTurnsThePaperLargerShrinksSmallerKeepsItsSize) {
    struct Caso {
        const char* que;
        double ancho, alto, anchoPapel, altoPapel;
        ColocacionPagina esperada;
    };
    constexpr double a4w = 595, a4h = 842;
    // Worked case: 2000×1000 on A4 turns the paper to 842×595, and the scale is min(842/2000,
    // 595/1000) = 0.421, giving 842×421, so y = (595 − 421)/2 = 87. A square 600 page stays
    // upright, scales to 595 wide and sits (842 − 595)/2 = 123.5 down.
    const Caso casos[] = {
        {"A4 on A4", a4w, a4h, a4w, a4h, {false, 1, 0, 0}},
        {"landscape A4 on A4", a4h, a4w, a4w, a4h, {true, 1, 0, 0}},
        {"small portrait, centred at its size", 200, 300, a4w, a4h, {false, 1, 197.5, 271}},
        {"small landscape, turned and at its size", 300, 200, a4w, a4h, {true, 1, 271, 197.5}},
        {"A2 portrait shrinks by half", 1190, 1684, a4w, a4h, {false, 0.5, 0, 0}},
        {"wide landscape shrinks to the turned width",
         2000,
         1000,
         a4w,
         a4h,
         {true, 0.421, 0, (a4w - 421) / 2}},
        {"tall and narrow shrinks to the height",
         300,
         1684,
         a4w,
         a4h,
         {false, 0.5, (a4w - 150) / 2, 0}},
        {"square page keeps the paper as it is", 600, 600, a4w, a4h, {false, a4w / 600, 0, 123.5}},
        {"portrait page on paper given as landscape", a4w, a4h, a4h, a4w, {true, 1, 0, 0}},
        {"landscape page on paper given as landscape", a4h, a4w, a4h, a4w, {false, 1, 0, 0}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        auto r = colocarPagina(c.ancho, c.alto, c.anchoPapel, c.altoPapel);
        EXPECT_EQ(r.girarPapel, c.esperada.girarPapel);
        EXPECT_NEAR(r.escala, c.esperada.escala, 1e-9);
        EXPECT_NEAR(r.x, c.esperada.x, 1e-9);
        EXPECT_NEAR(r.y, c.esperada.y, 1e-9);
    }
}
