// The forest: tens of thousands of trees laid out from the world seed over the whole map,
// drawn instanced per 64 m square. Each square lists the trees whose crowns reach into it, so
// felling a tree at a point and picking the tree under the pointer look at a few squares, never
// the whole forest. A felled tree only dies (its instances collapse); nothing is rebuilt.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace bramble {

enum class TreeSpecies : std::uint8_t { Oak, Birch, Pine };

struct ForestTree {
    float x = 0;
    float z = 0;
    float y = 0; // foot of the trunk, sunk 0.15 m into the ground
    float size = 1;
    float shape = 1; // crown width factor
    float rot = 0;
    TreeSpecies species = TreeSpecies::Oak;
    std::uint8_t ring = 0;
    bool alive = true;
    bool snowCap = false; // ring-3 pines: dark trunk, white top cone
};

// The shape the pointer can hit: a capped vertical cylinder around trunk and crown.
struct TreeBounds {
    double radius;
    double height;
};
TreeBounds forestTreeBounds(const ForestTree& t);

struct ForestOptions {
    // The ring at a point: fixed by the seed, so the candidate spots it decides are kept per
    // seed and reused while the seed repeats (a load, a reload, a new farm on the same map).
    std::function<int(double, double)> biomeAt;
    // The ground's height where a tree may stand at (x, z); nothing where the spot is taken.
    std::function<std::optional<double>(double, double)> groundAt;
    std::uint32_t seed = 0;
    int thalf = 256;
};

class Forest {
  public:
    static constexpr double SQUARE = 64;   // metres per index square
    static constexpr int SQUARES = 16;     // per side, covering -512..512
    static constexpr double ORIGIN = -512; // west / north edge of square 0
    static constexpr double NEAR_R = 90;   // squares centred this close get fine shapes

    void generate(const ForestOptions& opts);
    void clear();

    const std::vector<ForestTree>& trees() const { return trees_; }
    std::size_t size() const { return trees_.size(); }
    std::size_t aliveCount() const { return alive_; }
    // Bumped whenever the trees are cleared or laid out anew, so a view knows to start over.
    std::uint32_t generation() const { return generation_; }

    // Trees listed in one index square (a tree near a border is listed in each square its
    // crown reaches). Empty outside the grid.
    std::span<const std::uint32_t> square(int sx, int sz) const;
    static int squareIndexOf(double v); // -1 outside the grid
    // Bumped whenever a tree of that square dies, so the renderer knows what to collapse.
    std::uint32_t squareVersion(int sx, int sz) const;

    // The nearest living tree within `within` metres of (x, z) dies; returns it.
    std::optional<std::uint32_t> removeTreeAt(double x, double z, double within = 1.5);
    // The first living tree a ray meets, searched square by square along the ray.
    std::optional<std::uint32_t> pickTree(std::array<double, 3> origin, std::array<double, 3> dir,
                                          double maxDist = 1200) const;

  private:
    // Every grid spot where the seed and the rings put a tree, drawn in grid order, before the
    // ground and what stands there decide whether it grows. Shared by copies of the forest.
    struct Spot {
        double x = 0, z = 0;
        ForestTree tree; // all but its foot height
    };
    struct Layout {
        std::uint32_t seed = 0;
        int thalf = 0;
        std::vector<Spot> spots;
    };
    static std::shared_ptr<const Layout> layOut(const ForestOptions& opts);

    void index();
    std::shared_ptr<const Layout> layout_;
    std::vector<ForestTree> trees_;
    std::vector<std::uint32_t> squareStart_; // SQUARES^2 + 1 offsets into squareTrees_
    std::vector<std::uint32_t> squareTrees_;
    std::vector<std::uint32_t> squareVersion_;
    std::size_t alive_ = 0;
    std::uint32_t generation_ = 0;
};

// The distance along a ray (direction of any length, in its units) to a tree's bounds, or
// nothing when it misses or the tree is behind the origin.
std::optional<double> rayHitsTree(const ForestTree& t, std::array<double, 3> o,
                                  std::array<double, 3> d);

} // namespace bramble
