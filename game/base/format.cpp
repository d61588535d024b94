// Number formatting for player-facing text.
#include "game/base/format.hpp"

#include <charconv>
#include <cstdio>

namespace bramble {

std::string joinText(std::initializer_list<std::string_view> parts) {
    // Adding up the sizes first lets the reserve below make room for everything, so appending
    // never has to grow the buffer.
    std::size_t n = 0;
    for (std::string_view p : parts) n += p.size();
    std::string out;
    out.reserve(n);
    for (std::string_view p : parts) out += p;
    return out;
}

std::string formatNumber(double v) {
    if (!std::isfinite(v)) return std::isnan(v) ? "NaN" : (v > 0 ? "Infinity" : "-Infinity");
    if (v == std::floor(v) && std::fabs(v) < 1e15) {
        char buf[32];
        // Negative zero also equals 0, so it is replaced by plain 0.0 and never prints as "-0".
        std::snprintf(buf, sizeof buf, "%.0f", v == 0 ? 0.0 : v);
        return buf;
    }
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

std::string pad2(int v) {
    char buf[16];
    // The width is a minimum: 7 gives "07", 123 stays "123" and -5 stays "-5".
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

} // namespace bramble
