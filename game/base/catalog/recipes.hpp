// Recipe and producer tables of the production buildings: what each workshop can make,
// from what, and how long one batch takes.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace bramble {

struct RecipeInput {
    std::string_view item;
    double count;
};

struct RecipeDef {
    std::string_view key;
    std::string_view name;
    std::string_view emoji;
    std::array<RecipeInput, 6> in;
    int inCount;
    std::string_view out;
    int outN;
    double secs;
    bool food;

    std::span<const RecipeInput> inputs() const {
        return {in.data(), static_cast<std::size_t>(inCount)};
    }
};

struct ProducerDef {
    std::string_view key;
    std::string_view name;
    std::string_view emoji;
    std::array<std::string_view, 7> recipeKeys;
    int recipeCount;
    std::string_view worker;
    std::uint32_t wall;
    std::uint32_t roof;
    bool chimney;

    std::span<const std::string_view> recipes() const {
        return {recipeKeys.data(), static_cast<std::size_t>(recipeCount)};
    }
    bool offers(std::string_view recipe) const;
};

std::span<const RecipeDef> recipeDefs();
std::span<const ProducerDef> producerDefs();
const RecipeDef* findRecipe(std::string_view key);
const ProducerDef* findProducer(std::string_view key);
// The first recipe, in table order, whose output is `item`.
const RecipeDef* firstRecipeMaking(std::string_view item);

} // namespace bramble
