/*
 * Computes the welcome overlay's animation values as pure functions of the elapsed time. The
 * entrance value runs once from 0 to 1, and the heartbeat value goes back and forth. fotograma
 * cuts the entrance into overlapping slices, one per element, eased and turned into opacity and
 * shift.
 */
#include "widgets/curves.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quelvaris {

double cubicBezier(double x1, double y1, double x2, double y2, double t) {
    if (t <= 0)
        return 0;
    if (t >= 1)
        return 1;
    auto coord = [](double p1, double p2, double s) {
        return 3 * (1 - s) * (1 - s) * s * p1 + 3 * (1 - s) * s * s * p2 + s * s * s;
    };
    // x(s) grows monotonically for control points within [0, 1]: bisection finds the s where x = t.
    double lo = 0, hi = 1, s = t;
    // Forty halvings narrow s to within 2^-40 of the root.
    for (int i = 0; i < 40; ++i) {
        s = (lo + hi) / 2;
        (coord(x1, x2, s) < t ? lo : hi) = s;
    }
    return coord(y1, y2, s);
}

double easeOutCubic(double t) {
    return cubicBezier(0.215, 0.61, 0.355, 1.0, t);
}
double easeInOut(double t) {
    return cubicBezier(0.42, 0.0, 0.58, 1.0, t);
}

double elasticOut(double t, double period) {
    if (t <= 0)
        return 0;
    if (t >= 1)
        return 1;
    // With period 0.4, t = 0.1 makes the sine's argument zero, giving exactly 1.
    return std::pow(2.0, -10 * t) * std::sin((t - period / 4) * 2 * std::numbers::pi / period) + 1;
}

double tramo(double t, double b, double e, double (*curve)(double)) {
    if (t <= b)
        return 0;
    if (t >= e)
        return 1;
    return curve((t - b) / (e - b));
}

double valorEntrada(std::chrono::duration<double, std::milli> elapsed) {
    return std::clamp(elapsed / duracionEntrada, 0.0, 1.0);
}

double valorLatido(std::chrono::duration<double, std::milli> elapsed) {
    double cycles = std::max(elapsed / duracionLatido, 0.0);
    double phase = std::fmod(cycles, 2.0);
    // At 3300 ms, cycles is 1.5, the phase is 1.5, and the value falls back to 0.5.
    return phase <= 1 ? phase : 2 - phase;
}

Aparicion aparece(double v) {
    return {v, (1 - v) * subidaAparicion};
}

Fotograma fotograma(double entrada, double latido) {
    Fotograma f;
    // The logo grows over the first 45 % of the entrance; the heartbeat then scales it by up to 4
    // %.
    double e = tramo(entrada, 0.0, 0.45, [](double x) { return elasticOut(x); });
    f.logoScale = e * (1 + 0.04 * easeInOut(latido));
    f.titulo = aparece(tramo(entrada, 0.15, 0.55));
    f.subtitulo = aparece(tramo(entrada, 0.25, 0.65));
    // Each dot starts 0.12 later: the third runs from 0.59 to 0.99.
    for (int i = 0; i < 3; ++i)
        f.puntos[i] = aparece(tramo(entrada, 0.35 + 0.12 * i, 0.75 + 0.12 * i));
    f.boton = aparece(tramo(entrada, 0.70, 1.0));
    return f;
}

} // namespace quelvaris
