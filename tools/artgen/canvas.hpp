// A small anti-aliased 2D painter for icons, the block atlas and the branding pictures, and the
// PNG and ICO encoders.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "kit.hpp"

namespace artgen {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
};
Rgba rgba(uint32_t rgb, float a = 1);
Rgba rgba(Rgb c, float a = 1);
Rgba lerp(Rgba a, Rgba b, float t);

class Canvas {
  public:
    Canvas(int w, int h, Rgba fill = {0, 0, 0, 0});
    int width() const { return w_; }
    int height() const { return h_; }

    Rgba get(int x, int y) const { return px_[static_cast<size_t>(y) * w_ + x]; }
    void set(int x, int y, Rgba c) { px_[static_cast<size_t>(y) * w_ + x] = c; }
    // Composites c over the pixel with the given coverage (0 to 1).
    void blend(int x, int y, Rgba c, float coverage);

    // Painting in pixel coordinates (y down). `samples` per axis of supersampling.
    using Inside = std::function<bool(glm::vec2)>;
    using Paint = std::function<Rgba(glm::vec2)>;
    void fillShape(glm::vec2 lo, glm::vec2 hi, const Inside& inside, const Paint& paint,
                   int samples = 4);
    void polygon(const std::vector<glm::vec2>& pts, Rgba c);
    void polygon(const std::vector<glm::vec2>& pts, const Paint& paint);
    void ellipse(glm::vec2 center, glm::vec2 radii, Rgba c);
    void circle(glm::vec2 center, float r, Rgba c) { ellipse(center, {r, r}, c); }
    void roundRect(glm::vec2 lo, glm::vec2 hi, float radius, Rgba c);
    void roundRect(glm::vec2 lo, glm::vec2 hi, float radius, const Paint& paint);
    // A thick line through the points with round joins and caps.
    void stroke(const std::vector<glm::vec2>& pts, float width, Rgba c, bool closed = false);
    // A filled polygon with an outline of the given width drawn on its edge.
    void outlined(const std::vector<glm::vec2>& pts, Rgba fill, Rgba line, float width);
    void outlinedEllipse(glm::vec2 center, glm::vec2 radii, Rgba fill, Rgba line, float width);

    // Copies a smaller-resolution version (box filter) of this canvas.
    Canvas downsample(int factor) const;

    std::vector<uint8_t> png() const;

  private:
    int w_, h_;
    std::vector<Rgba> px_;
};

std::vector<glm::vec2> ellipsePoints(glm::vec2 center, glm::vec2 radii, int segments = 40,
                                     float startDeg = 0);
std::vector<glm::vec2> roundRectPoints(glm::vec2 lo, glm::vec2 hi, float radius);
// Windows icon file holding the given PNG images (each at most 256 px square).
std::vector<uint8_t> icoFile(const std::vector<const Canvas*>& images);

} // namespace artgen
