// Catalog exports for balancing tools.
#include "game/base/catalog/catalog_export.hpp"

#include "game/base/catalog/items.hpp"
#include "game/base/catalog/recipes.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace bramble {

using Json = nlohmann::ordered_json;

// Flattens the crop, material and recipe tables into JSON whose objects keep insertion order, so
// the output follows table order. catalogKeys gathers the item keys by scanning crops, then
// materials, then produce, keeping the first sighting of each key: wheat and corn are already in
// from the crops when produce repeats them. valuation runs that key list through a pricing
// function, and econTables does this twice, while progressionData reads the recipes alone to tell
// raw materials from made ones.
std::vector<std::string_view> catalogKeys() {
    std::vector<std::string_view> keys;
    auto visit = [&](std::string_view k) {
        if (std::find(keys.begin(), keys.end(), k) == keys.end()) keys.push_back(k);
    };
    for (const CropDef& c : cropDefs()) visit(c.key);
    for (const MaterialDef& m : materialDefs()) visit(m.key);
    for (const NamedItem& p : produceNames()) visit(p.key);
    visit("seeds");
    return keys;
}

// itemValue gives wheat 5, so wheat is the one key whose figure differs between the two valuations
// econTables writes.
double storageSell(std::string_view key) {
    return key == "wheat" ? 2.0 : itemValue(key);
}

namespace {

// Starting from an explicit object makes a recipe without inputs export as {} rather than null.
Json recipeInputs(const RecipeDef& r) {
    Json in = Json::object();
    for (const RecipeInput& i : r.inputs()) in[std::string(i.item)] = i.count;
    return in;
}

Json valuation(double (*value)(std::string_view)) {
    Json out = Json::object();
    for (std::string_view k : catalogKeys()) out[std::string(k)] = value(k);
    return out;
}

} // namespace

Json econTables() {
    Json crops = Json::object();
    for (const CropDef& c : cropDefs()) {
        Json row = {
            {"name", c.name},         {"emoji", c.emoji},         {"unlockRank", c.unlockRank},
            {"growSecs", c.growSecs}, {"sellValue", c.sellValue}, {"seedCost", c.seedCost}};
        Json stages = Json::array();
        // Stops at stageCount because a tree fills three of the four slots; the empty fourth never
        // reaches the export.
        for (int i = 0; i < c.stageCount; ++i) stages.push_back(c.stages[i]);
        row["stages"] = stages;
        // Food rows carry no "tree" key at all, so a reader must test for its presence.
        if (c.tree) {
            row["tree"] = true;
            row["woodYield"] = c.woodYield;
            row["stageScales"] = c.stageScales;
        } else {
            row["modelScale"] = c.modelScale;
            row["drain"] = c.drain;
        }
        crops[std::string(c.key)] = row;
    }
    Json materials = Json::object();
    for (const MaterialDef& m : materialDefs())
        materials[std::string(m.key)] = {
            {"name", m.name}, {"emoji", m.emoji}, {"value", m.value}, {"tier", m.tier}};
    Json recipes = Json::object();
    for (const RecipeDef& r : recipeDefs())
        recipes[std::string(r.key)] = {
            {"name", r.name}, {"emoji", r.emoji}, {"in", recipeInputs(r)}, {"out", r.out},
            {"secs", r.secs}, {"food", r.food},   {"outN", r.outN}};
    return {{"crops", crops},
            {"materials", materials},
            {"recipes", recipes},
            {"itemValue", valuation(itemValue)},
            {"storageSell", valuation(storageSell)}};
}

Json progressionData() {
    Json recipes = Json::object();
    for (const RecipeDef& r : recipeDefs())
        recipes[std::string(r.key)] = {{"in", recipeInputs(r)}, {"out", r.out}};
    Json raw = Json::array();
    // Raw here means that no recipe makes the material; the tier column is not consulted.
    for (const MaterialDef& m : materialDefs())
        if (firstRecipeMaking(m.key) == nullptr) raw.push_back(m.key);
    // Building definitions and the producers' unlock ranks join when the building catalog does.
    return {{"defs", Json::array()},
            {"recipes", recipes},
            {"producerRankOf", Json::object()},
            {"rawMaterials", raw}};
}

} // namespace bramble
