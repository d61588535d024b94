// Semantic-version order as the update check uses it.
#include "host/update/semver.hpp"

#include <gtest/gtest.h>

namespace bramble {
namespace {

// Checks how SemVer parses, compares and prints versions. Parsing yields an optional, so the tests
// cover both the order of valid versions and the refusal of malformed ones.
TEST(SemVer, OrdersReleasesAndPreReleases) {
    // Each version is lower than the next one.
    const char* ascending[] = {
        "0.1.9",       "0.1.26",        "0.1.27-alpha",   "0.1.27-alpha.1", "0.1.27-alpha.beta",
        "0.1.27-beta", "0.1.27-beta.2", "0.1.27-beta.11", "0.1.27-rc.1",    "0.1.27",
        "0.2.0",       "1.0.0",         "10.0.0",
    };
    // Compares neighbours only: 13 versions make 12 pairs. Numeric parts compare as numbers, so
    // beta.2 comes before beta.11.
    for (std::size_t i = 0; i + 1 < std::size(ascending); ++i) {
        auto a = SemVer::parse(ascending[i]);
        auto b = SemVer::parse(ascending[i + 1]);
        ASSERT_TRUE(a && b) << ascending[i] << " / " << ascending[i + 1];
        EXPECT_LT(*a, *b) << ascending[i] << " < " << ascending[i + 1];
        EXPECT_GT(*b, *a) << ascending[i + 1] << " > " << ascending[i];
    }
}

TEST(SemVer, BuildMetadataAndLeadingVDoNotChangeTheOrder) {
    EXPECT_EQ(*SemVer::parse("0.1.26+build.7"), *SemVer::parse("0.1.26"));
    EXPECT_EQ(*SemVer::parse("v0.1.26"), *SemVer::parse("0.1.26"));
    // Build metadata is ignored in comparisons but kept when printing.
    EXPECT_EQ(SemVer::parse("1.2.3-rc.1+x.9")->toString(), "1.2.3-rc.1+x.9");
}

TEST(SemVer, RefusesMalformedVersions) {
    // Leading zeros, empty parts and stray spaces are refused. The twenty-digit number does not
    // fit in 64 bits and must be refused, not wrapped round.
    for (const char* bad : {"", "1", "1.2", "1.2.3.4", "01.2.3", "1.02.3", "1.2.3-", "1.2.3-01",
                            "1.2.3-a..b", "1.2.3+", "1.2.x", " 1.2.3", "1.2.3 ", "-1.2.3",
                            "99999999999999999999.0.0", "1.2.3-b@d"}) {
        EXPECT_FALSE(SemVer::parse(bad).has_value()) << '"' << bad << '"';
    }
}

} // namespace
} // namespace bramble
