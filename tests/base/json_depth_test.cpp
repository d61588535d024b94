// The nesting guard for outside text: counts brackets, not the ones inside strings.
#include "game/base/json_depth.hpp"

#include <gtest/gtest.h>

#include <string>

namespace bramble {
namespace {

TEST(JsonDepth, CountsOnlyRealBrackets) {
    struct Case {
        std::string text;
        int limit;
        bool within;
    };
    const Case cases[] = {
        {"[[1]]", 2, true},
        {"[[[1]]]", 2, false},
        {R"({"a":{"b":[1]}})", 3, true},
        {R"({"a":{"b":[1]}})", 2, false},
        {R"(["[[[[", "{{{{"])", 1, true}, // brackets in strings
        {R"(["a\"[[[[", 1])", 1, true},   // an escaped quote keeps the string open
        {R"(["a\\", [[1]]])", 2, false},  // an escaped backslash closes it
        {"]]]]][[", 2, true},             // malformed: left to the parser
        {std::string(100000, '[') + std::string(100000, ']'), 64, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(jsonNestingWithin(c.text, c.limit), c.within) << c.text.substr(0, 40);
}

} // namespace
} // namespace bramble
