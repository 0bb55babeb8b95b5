#pragma once
// The welcome overlay's timing: curves, slices and what each element shows at a given moment. Pure
// functions of the controllers' values, so that they can be checked without a display.

#include <array>
#include <chrono>

namespace quelvaris {

// Cubic Bézier easing from (0, 0) to (1, 1) with the two given control points.
double cubicBezier(double x1, double y1, double x2, double y2, double t);

double easeOutCubic(double t); // (0.215, 0.61), (0.355, 1.0)
double easeInOut(double t);    // (0.42, 0.0), (0.58, 1.0)
// Starts at 0, overshoots above 1 and settles at 1.
double elasticOut(double t, double period = 0.4);

// The slice [b, e] of a controller value t, passed through a curve.
double tramo(double t, double b, double e, double (*curve)(double) = easeOutCubic);

inline constexpr std::chrono::milliseconds duracionEntrada{1400};
inline constexpr std::chrono::milliseconds duracionLatido{2200};

// The controllers' values after a time: the entrance runs once, the heartbeat goes back and forth.
double valorEntrada(std::chrono::duration<double, std::milli> elapsed);
double valorLatido(std::chrono::duration<double, std::milli> elapsed);

// Fade and rise: an element fades in while it rises this far into its place.
inline constexpr double subidaAparicion = 18;

struct Aparicion {
    double opacity;
    double shift; // downwards, in logical pixels

    bool operator==(const Aparicion&) const = default;
};

Aparicion aparece(double v);

// Everything the entrance and the heartbeat change in one frame.
struct Fotograma {
    double logoScale;
    Aparicion titulo;
    Aparicion subtitulo;
    std::array<Aparicion, 3> puntos;
    Aparicion boton;
};

Fotograma fotograma(double entrada, double latido);

} // namespace quelvaris
