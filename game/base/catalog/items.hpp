// The catalog of goods: crops and plantable trees, materials, produce and meals, with the
// lookups every subsystem uses to name, value, classify and draw an item. Constant tables.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace bramble {

struct CropDef {
    std::string_view key;
    std::string_view name;
    std::string_view emoji;
    std::array<std::string_view, 4> stages; // food crops use 4, trees 3 (same model)
    int stageCount;
    int unlockRank;
    double growSecs;
    double sellValue;
    double seedCost;
    double modelScale; // food crops only
    double drain;      // food crops only: fertility removed per harvest
    bool tree;
    double woodYield;                  // trees only
    std::array<double, 3> stageScales; // trees only
};

struct MaterialDef {
    std::string_view key;
    std::string_view name;
    std::string_view emoji;
    double value;
    int tier; // 0 raw, 1 refined, 2 finished
};

struct NamedItem {
    std::string_view key;
    std::string_view name;
    std::string_view emoji;
};

struct ItemValueEntry {
    std::string_view key;
    double value;
};

struct CarryModel {
    std::string_view crop;
    std::string_view model; // under /assets/models/
    double scale;
};

struct OriginText {
    std::string_view key;
    std::string_view text;
};

// Tables, in their canonical order.
std::span<const CropDef> cropDefs();
std::span<const MaterialDef> materialDefs();
std::span<const NamedItem> produceNames();
std::span<const ItemValueEntry> animalProduceValues();
std::span<const std::string_view> cropOrder();
std::span<const std::string_view> treeOrder();
std::span<const std::string_view> favoriteCropPool();
std::span<const std::string_view> materialKeys();
std::span<const std::string_view> pictureIconItems();
std::span<const std::string_view> vectorIconItems();
std::span<const CarryModel> carryModels();
std::span<const OriginText> itemOriginTexts();

const CropDef* findCrop(std::string_view key);
const MaterialDef* findMaterial(std::string_view key);
const NamedItem* findProduceName(std::string_view key);

struct ItemDescription {
    std::string name;
    std::string emoji;
};

ItemDescription describeItem(std::string_view key);
// "{emoji} {name}", as messages name an item.
std::string itemLabel(std::string_view key);
double itemValue(std::string_view key);
bool isSellable(std::string_view key);
bool isTree(std::string_view key);
double growSecsOf(std::string_view key);
std::string_view itemKind(std::string_view key);
std::string itemOrigin(std::string_view key);
bool hasPictureIcon(std::string_view key);
bool hasVectorIcon(std::string_view key);

// Scale of a growing crop's model at growth g in [0, 1].
double liveModelScale(std::string_view key, double growth);
// Scale when a stage model is first placed.
double stageModelScale(std::string_view key, int stageIdx);

// The sale price shown in item tooltips: max(1, round(value x market factor)).
int tooltipPrice(std::string_view key, double marketFactor);

} // namespace bramble
