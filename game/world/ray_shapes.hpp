// Ray tests against the simple shapes the pointer picks: an upright cylinder standing on the
// ground (trees, rocks, nodes, animals). Shared by the forest and the picking of everything
// else so both agree on what a hit is.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace bramble {

// Distance along the ray (in units of `d`, any length) to the cylinder of `radius` around
// (x, z) from height y0 to y0 + height, or nothing when it misses or lies behind the origin.
// An origin inside the cylinder hits at 0.
inline std::optional<double> rayHitsUprightCylinder(double x, double z, double y0, double radius,
                                                    double height, const std::array<double, 3>& o,
                                                    const std::array<double, 3>& d) {
    double lo = 0, hi = std::numeric_limits<double>::infinity();
    // Horizontal: inside the circle.
    const double ox = o[0] - x, oz = o[2] - z;
    const double a = d[0] * d[0] + d[2] * d[2];
    const double c = ox * ox + oz * oz - radius * radius;
    if (a < 1e-18) {
        if (c > 0) return std::nullopt;
    } else {
        const double b = ox * d[0] + oz * d[2];
        const double disc = b * b - a * c;
        if (disc < 0) return std::nullopt;
        const double s = std::sqrt(disc);
        lo = std::max(lo, (-b - s) / a);
        hi = std::min(hi, (-b + s) / a);
    }
    // Vertical: between the foot and the top.
    const double y1 = y0 + height;
    if (std::abs(d[1]) < 1e-18) {
        if (o[1] < y0 || o[1] > y1) return std::nullopt;
    } else {
        double t0 = (y0 - o[1]) / d[1], t1 = (y1 - o[1]) / d[1];
        if (t0 > t1) std::swap(t0, t1);
        lo = std::max(lo, t0);
        hi = std::min(hi, t1);
    }
    if (lo > hi) return std::nullopt;
    return lo;
}

} // namespace bramble
