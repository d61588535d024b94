/*
 * Reads the plain text list of model names, grouped under family headings, and separately builds
 * the table of generators those names are looked up in.
 */
#include <fstream>
#include <stdexcept>

#include "registry.hpp"

namespace artgen {

std::vector<ListedModel> readModelList(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read model list " + path);
    std::vector<ListedModel> out;
    std::string family = "misc";
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (line.empty()) continue;
        if (line[0] == '#') {
            // In "# family: trees" the colon is at index 8, so the name is read from index 10. It
            // holds for the lines below until another heading replaces it.
            const auto pos = line.find_first_not_of("# ");
            if (pos != std::string::npos && line.rfind("# family:", 0) == 0)
                family = line.substr(line.find(':') + 2);
            continue;
        }
        out.push_back({family, line});
    }
    return out;
}

ModelTable allModels() {
    ModelTable t;
    addCropModels(t);
    addFoodModels(t);
    addTreeModels(t);
    addNatureModels(t);
    addBuildingModels(t);
    addHomeModels(t);
    addWaterModels(t);
    addPropModels(t);
    addCharacterModels(t);
    addAnimalModels(t);
    return t;
}

} // namespace artgen
