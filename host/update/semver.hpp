// Semantic versions ("0.1.27", "1.0.0-beta.2+build.5") and their order: release numbers first,
// then a pre-release sorts before its release, identifiers compared numerically or as text.
// Build metadata is kept but never changes the order.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bramble {

struct SemVer {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::vector<std::string> preRelease; // dot-separated identifiers, empty for a release
    std::string build;                   // after '+', ignored by comparisons

    // Reads a strict semantic version; a leading "v" is tolerated. Nothing on any flaw.
    static std::optional<SemVer> parse(std::string_view text);
    std::string toString() const;
};

std::strong_ordering operator<=>(const SemVer& a, const SemVer& b);
inline bool operator==(const SemVer& a, const SemVer& b) {
    return (a <=> b) == std::strong_ordering::equal;
}

} // namespace bramble
