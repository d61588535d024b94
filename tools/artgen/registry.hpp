// The families of art the generator makes. Each family file contributes its model builders or
// writes its pictures through the sink.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "model.hpp"

namespace artgen {

using ModelBuilder = std::function<Model()>;
// Model name (as the game loads it, without ".glb") to its builder.
using ModelTable = std::map<std::string, ModelBuilder>;

void addCropModels(ModelTable& t);      // crops.cpp
void addFoodModels(ModelTable& t);      // food.cpp
void addTreeModels(ModelTable& t);      // trees.cpp
void addNatureModels(ModelTable& t);    // nature.cpp: rocks, resource nodes, landmarks
void addBuildingModels(ModelTable& t);  // buildings.cpp
void addHomeModels(ModelTable& t);      // homes.cpp
void addWaterModels(ModelTable& t);     // water.cpp
void addPropModels(ModelTable& t);      // props.cpp: decor, shell pieces, tools, farm bits
void addCharacterModels(ModelTable& t); // characters.cpp
void addAnimalModels(ModelTable& t);    // animals.cpp: pets, livestock, raiders

ModelTable allModels();

// Receives a finished file: path relative to the output folder, and its bytes.
using Sink = std::function<void(const std::string&, const std::vector<uint8_t>&)>;

void writeBlockAtlas(const Sink& sink); // atlas.cpp
// Tile positions (top col, row, side col, row, bottom col, row) of block ids 1 to 23.
std::vector<std::array<int, 6>> blockAtlasTiles();
void writeIcons(const Sink& sink); // icons.cpp
std::vector<std::string> pictureIconKeys();
std::vector<std::string> vectorIconKeys();
void writeBranding(const Sink& sink); // branding.cpp
// The app icon alone as a PNG of size × size pixels (the desktop's icon theme sizes).
std::vector<uint8_t> appIconPng(int size); // branding.cpp

// The model list kept in assets/art/model_list.txt: family headers ("# family") and names.
struct ListedModel {
    std::string family;
    std::string name;
};
std::vector<ListedModel> readModelList(const std::string& path);

} // namespace artgen
