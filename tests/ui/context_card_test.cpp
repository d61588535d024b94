// The context card stays beside its object and inside the window.
#include "game/presentation/ui/context_card.hpp"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace bramble {
namespace {

// The table's numbers rest on these two sizes. The card goes 16 px right of the anchor with its
// bottom edge 6 px above it, so an anchor at (600, 400) gives x = 616 and y = 400 - 6 - 120 = 274.
const glm::vec2 WINDOW(1280, 800);
const glm::vec2 CARD(186, 120);

TEST(ContextCard, SitsBesideTheAnchorAndFlipsAtTheEdges) {
    struct Case {
        const char* what;
        glm::vec2 anchor;
        float x, y;
    };
    // At the right edge 1200 + 16 + 186 = 1402 overruns 1280, so the card changes sides. The other
    // edges only clamp: an anchor at y = 50 would give -76, which becomes 8.
    const Case cases[] = {
        {"right of and above the anchor", {600, 400}, 616, 274},
        {"flipped left at the right edge", {1200, 400}, 1200 - 16 - 186, 274},
        {"kept 8 px inside at the top", {600, 50}, 616, 8},
        {"kept 8 px inside on the left", {-100, 400}, 8, 274},
        {"kept inside at the bottom", {600, 900}, 616, 800 - 8 - 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CardPlacement at = placeContextCard(c.anchor, CARD, WINDOW);
        EXPECT_FLOAT_EQ(at.x, c.x);
        EXPECT_FLOAT_EQ(at.y, c.y);
    }
}

TEST(ContextCard, AnchorHidesBehindTheCamera) {
    const glm::mat4 proj = glm::perspective(glm::radians(50.0f), 1.6f, 0.6f, 360.0f);
    const glm::mat4 view =
        glm::lookAt(glm::vec3(0, 30, 22), glm::vec3(0, 0.5f, 2), glm::vec3(0, 1, 0));
    const glm::mat4 viewProj = proj * view;
    ObjectBox inFront{-0.5, 0, -0.5, 0.5, 2, 0.5};
    const auto a = contextCardAnchor(inFront, viewProj, WINDOW);
    ASSERT_TRUE(a.has_value());
    EXPECT_GT(a->x, 0);
    EXPECT_LT(a->x, WINDOW.x);
    // The camera looks down and towards -z from (0, 30, 22), and this box lies up and behind it. A
    // perspective divide by a negative w would still yield window coordinates, hence the empty
    // result.
    ObjectBox behind{-0.5, 58, 60, 0.5, 60, 61};
    EXPECT_FALSE(contextCardAnchor(behind, viewProj, WINDOW).has_value());
}

} // namespace
} // namespace bramble
