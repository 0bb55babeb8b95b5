#include <gtest/gtest.h>

#include "widgets/curves.h"

using namespace quelvaris;
using namespace std::chrono_literals;

namespace {

constexpr double kTol = 1e-6;

} // namespace

TEST(WelcomeCurves, BezierCurvesHitReferenceValues) {
    struct Case {
        double (*curve)(double);
        double x, y;
    };
    // Reference values from an independent Newton solve of the same control points.
    const Case cases[] = {
        {easeOutCubic, 0, 0},
        {easeOutCubic, 0.25, 0.6003001},
        {easeOutCubic, 0.5, 0.8750941},
        {easeOutCubic, 0.875, 0.9946214},
        {easeOutCubic, 1, 1},
        {easeInOut, 0.25, 0.1291619},
        {easeInOut, 0.5, 0.5},
        {easeInOut, 0.75, 0.8708381},
        {easeInOut, 1, 1},
    };
    for (auto c : cases)
        EXPECT_NEAR(c.curve(c.x), c.y, 1e-6) << "x = " << c.x;
}

TEST(WelcomeCurves, ElasticOutStartsAtZeroOvershootsAndSettles) {
    EXPECT_EQ(elasticOut(0), 0);
    EXPECT_NEAR(elasticOut(0.2), 1.25, kTol); // the first crest: 2^-2 above 1
    EXPECT_NEAR(elasticOut(0.4), 1 - 1.0 / 16, kTol);
    EXPECT_EQ(elasticOut(1), 1);
    for (double x = 0; x <= 1; x += 0.01)
        EXPECT_GE(elasticOut(x), 0) << "x = " << x;
}

TEST(WelcomeCurves, ControllersRunOnceAndBreatheBackAndForth) {
    struct Case {
        double ms, entrada, latido;
    };
    const Case cases[] = {
        {0, 0, 0},
        {700, 0.5, 700.0 / 2200},
        {1100, 1100.0 / 1400, 0.5},
        {1400, 1, 1400.0 / 2200},
        {2200, 1, 1},
        {3300, 1, 0.5},
        {4400, 1, 0},
        {6600, 1, 1},
    };
    for (auto c : cases) {
        std::chrono::duration<double, std::milli> t(c.ms);
        EXPECT_NEAR(valorEntrada(t), c.entrada, kTol) << c.ms << " ms";
        EXPECT_NEAR(valorLatido(t), c.latido, kTol) << c.ms << " ms";
    }
}

TEST(WelcomeCurves, SlicesClampOutsideAndEaseInside) {
    EXPECT_EQ(tramo(0.15, 0.15, 0.55), 0);
    EXPECT_EQ(tramo(0.10, 0.15, 0.55), 0);
    EXPECT_EQ(tramo(0.55, 0.15, 0.55), 1);
    EXPECT_NEAR(tramo(0.35, 0.15, 0.55), easeOutCubic(0.5), kTol);
}

TEST(WelcomeCurves, EntranceAtItsKeyMoments) {
    // 0 ms: everything but the language selector hidden, 18 px low, the logo at scale 0.
    auto start = fotograma(0, 0);
    EXPECT_EQ(start.logoScale, 0);
    for (auto a : {start.titulo, start.subtitulo, start.puntos[0], start.puntos[1], start.puntos[2],
                   start.boton})
        EXPECT_EQ(a, (Aparicion{0, 18}));

    // 700 ms: the start button has not begun, the title is nearly done, the logo has settled.
    auto middle = fotograma(0.5, 0);
    EXPECT_EQ(middle.boton, (Aparicion{0, 18}));
    EXPECT_NEAR(middle.titulo.opacity, 0.9946214, 1e-6);
    EXPECT_LT(middle.titulo.opacity, 1);
    EXPECT_GT(middle.subtitulo.opacity, 0);
    EXPECT_LT(middle.puntos[2].opacity, middle.puntos[0].opacity);
    EXPECT_EQ(middle.logoScale, 1);

    // 1400 ms: everything in place and opaque.
    auto end = fotograma(1, 0);
    EXPECT_EQ(end.logoScale, 1);
    for (auto a :
         {end.titulo, end.subtitulo, end.puntos[0], end.puntos[1], end.puntos[2], end.boton})
        EXPECT_EQ(a, (Aparicion{1, 0}));
}

TEST(WelcomeCurves, PointsStartOneAfterAnother) {
    // Point i begins at 490 + 168·i ms and ends at 1050 + 168·i ms.
    for (int i = 0; i < 3; ++i) {
        double begin = (490.0 + 168 * i) / 1400, end = (1050.0 + 168 * i) / 1400;
        EXPECT_EQ(fotograma(begin, 0).puntos[i].opacity, 0) << i;
        EXPECT_GT(fotograma(begin + 0.01, 0).puntos[i].opacity, 0) << i;
        EXPECT_LT(fotograma(end - 0.01, 0).puntos[i].opacity, 1) << i;
        EXPECT_EQ(fotograma(end, 0).puntos[i].opacity, 1) << i;
    }
}

TEST(WelcomeCurves, LogoOvershootsThenBreathesBetween100And104Percent) {
    // The logo's slice ends at 0.45: its local time 0.2 is the elastic curve's first crest.
    EXPECT_NEAR(fotograma(0.2 * 0.45, 0).logoScale, 1.25, kTol);
    EXPECT_NEAR(fotograma(1, 0).logoScale, 1.0, kTol);
    EXPECT_NEAR(fotograma(1, 0.5).logoScale, 1.02, kTol);
    EXPECT_NEAR(fotograma(1, 1).logoScale, 1.04, kTol);
}
