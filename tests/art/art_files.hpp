// Where the art tests find the generated files and the model list.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace art_test {

inline std::filesystem::path generated(const std::string& rel) {
    return std::filesystem::path(BRAMBLE_ART_DIR) / rel;
}

inline std::vector<uint8_t> readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace art_test
