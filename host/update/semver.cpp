// Semantic-version parsing and ordering for the update check.
#include "host/update/semver.hpp"

#include <charconv>

namespace bramble {

namespace {

// An empty string counts as not numeric, so numericPart refuses the empty middle part of "1..2".
bool isDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

bool isIdentifierChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

// A numeric part: digits only, no leading zero (except "0" itself), fits in 64 bits.
std::optional<std::uint64_t> numericPart(std::string_view s) {
    // Refusing leading zeros leaves each number one spelling: "0" and "10" pass, "01" does not.
    if (!isDigits(s) || (s.size() > 1 && s[0] == '0')) return std::nullopt;
    std::uint64_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // A value above 2^64 - 1, such as "18446744073709551616", sets an error code and is refused
    // rather than wrapped around.
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// The result has at least one part, and empty parts are kept for the callers to refuse: "" gives
// one empty part, "a..b" gives "a", "" and "b". The parts are views into `s` and must not outlive
// its text.
std::vector<std::string_view> splitDots(std::string_view s) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t dot = s.find('.', start);
        parts.push_back(s.substr(start, dot == std::string_view::npos ? dot : dot - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return parts;
}

bool validIdentifiers(const std::vector<std::string_view>& ids, bool numericNoLeadingZero) {
    for (auto id : ids) {
        if (id.empty()) return false;
        for (char c : id)
            if (!isIdentifierChar(c)) return false;
        // Set for pre-release identifiers only: "01" is refused, while "0" and "01a" pass. The
        // ordering depends on this when it compares two numbers by their length.
        if (numericNoLeadingZero && isDigits(id) && id.size() > 1 && id[0] == '0') return false;
    }
    return true;
}

} // namespace

std::optional<SemVer> SemVer::parse(std::string_view text) {
    if (!text.empty() && (text[0] == 'v' || text[0] == 'V')) text.remove_prefix(1);
    SemVer v;
    // The build part is cut off first because it may hold a '-' itself: in "1.0.0+a-b" that dash
    // would otherwise start a pre-release.
    std::size_t plus = text.find('+');
    if (plus != std::string_view::npos) {
        std::string_view build = text.substr(plus + 1);
        if (!validIdentifiers(splitDots(build), false)) return std::nullopt;
        v.build = std::string(build);
        text = text.substr(0, plus);
    }
    // Only the first dash separates; later ones belong to an identifier, so "1.0.0-x-y" has the
    // single identifier "x-y".
    std::size_t dash = text.find('-');
    if (dash != std::string_view::npos) {
        auto ids = splitDots(text.substr(dash + 1));
        if (!validIdentifiers(ids, true)) return std::nullopt;
        for (auto id : ids) v.preRelease.emplace_back(id);
        text = text.substr(0, dash);
    }
    auto core = splitDots(text);
    if (core.size() != 3) return std::nullopt;
    auto major = numericPart(core[0]);
    auto minor = numericPart(core[1]);
    auto patch = numericPart(core[2]);
    if (!major || !minor || !patch) return std::nullopt;
    v.major = *major;
    v.minor = *minor;
    v.patch = *patch;
    return v;
}

std::string SemVer::toString() const {
    std::string s =
        std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
    for (std::size_t i = 0; i < preRelease.size(); ++i) s += (i == 0 ? "-" : ".") + preRelease[i];
    if (!build.empty()) s += "+" + build;
    return s;
}

std::strong_ordering operator<=>(const SemVer& a, const SemVer& b) {
    if (auto c = a.major <=> b.major; c != 0) return c;
    if (auto c = a.minor <=> b.minor; c != 0) return c;
    if (auto c = a.patch <=> b.patch; c != 0) return c;
    // A release outranks any of its pre-releases.
    if (a.preRelease.empty() || b.preRelease.empty())
        return b.preRelease.size() == 0 ? (a.preRelease.empty() ? std::strong_ordering::equal
                                                                : std::strong_ordering::less)
                                        : std::strong_ordering::greater;
    std::size_t n = std::min(a.preRelease.size(), b.preRelease.size());
    // The first differing identifier decides. For "beta.2" against "beta.11", "beta" ties, then
    // "2" is shorter than "11" and therefore smaller.
    for (std::size_t i = 0; i < n; ++i) {
        const std::string& x = a.preRelease[i];
        const std::string& y = b.preRelease[i];
        bool xNum = isDigits(x);
        bool yNum = isDigits(y);
        if (xNum && yNum) {
            // No leading zeros, so the longer number is the larger one.
            if (auto c = x.size() <=> y.size(); c != 0) return c;
            // At equal length, text order and numeric order agree, so numbers too large for 64
            // bits are compared correctly as well.
            if (auto c = x <=> y; c != 0) return c;
        } else if (xNum != yNum) {
            // A number sorts before text: "1.0.0-1" is less than "1.0.0-alpha".
            return xNum ? std::strong_ordering::less : std::strong_ordering::greater;
        } else if (auto c = x <=> y; c != 0) {
            return c;
        }
    }
    // All shared identifiers are equal, so the longer list wins: "alpha" is less than "alpha.1".
    return a.preRelease.size() <=> b.preRelease.size();
}

} // namespace bramble
