// Shapes of harvested produce, shared by the crop stage models and the carried food models.
// Each draws one item of about `size` metres centred on its base point.
#pragma once

#include "kit.hpp"

namespace artgen::produce {

void tomato(Kit& k, glm::vec3 base, float size);
void radish(Kit& k, glm::vec3 base, float size);
void beet(Kit& k, glm::vec3 base, float size);
void carrot(Kit& k, glm::vec3 base, float size); // lies along x
void corn(Kit& k, glm::vec3 base, float size);   // lies along x
void paprika(Kit& k, glm::vec3 base, float size, Rgb color);
void strawberry(Kit& k, glm::vec3 base, float size);
void pumpkin(Kit& k, glm::vec3 base, float size);
void eggplant(Kit& k, glm::vec3 base, float size); // lies along x
void grapes(Kit& k, glm::vec3 base, float size);
void pineapple(Kit& k, glm::vec3 base, float size);
void cabbage(Kit& k, glm::vec3 base, float size);
void onion(Kit& k, glm::vec3 base, float size);
void potato(Kit& k, glm::vec3 base, float size);
void sack(Kit& k, glm::vec3 base, float size);

} // namespace artgen::produce
