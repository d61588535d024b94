// bramblecroft-artgen: writes every model, the block atlas, the icons and the branding pictures
// into an output folder. Run by the build whenever the art definitions change.
//
//   bramblecroft-artgen --out DIR --list assets/art/model_list.txt [--only NAME[,NAME...]]
//   bramblecroft-artgen --app-icons DIR --icon-name NAME
//
// The second form writes only the app icon, as DIR/NxN/apps/NAME.png in the sizes of the
// desktop's icon theme (for the installed game's menu entry).
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "glb.hpp"
#include "registry.hpp"

namespace fs = std::filesystem;

namespace {

bool writeFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    // Leave an identical file untouched, so its time stamp keeps meaning "changed".
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::vector<uint8_t> old((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
            if (old == bytes) return true;
        }
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

int writeAppIcons(const fs::path& dir, const std::string& name) {
    bool ok = true;
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        ok = writeFile(dir / folder / "apps" / (name + ".png"), artgen::appIconPng(size)) && ok;
    }
    if (!ok)
        std::fprintf(stderr, "artgen: could not write the app icons into %s\n",
                     dir.string().c_str());
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    std::string outDir, listPath, iconsDir, iconName;
    std::set<std::string> only;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--out" && i + 1 < argc)
            outDir = argv[++i];
        else if (a == "--list" && i + 1 < argc)
            listPath = argv[++i];
        else if (a == "--app-icons" && i + 1 < argc)
            iconsDir = argv[++i];
        else if (a == "--icon-name" && i + 1 < argc)
            iconName = argv[++i];
        else if (a == "--only" && i + 1 < argc) {
            std::stringstream ss(argv[++i]);
            for (std::string n; std::getline(ss, n, ',');) only.insert(n);
        } else {
            std::fprintf(stderr,
                         "usage: %s --out DIR --list MODEL_LIST [--only A,B]\n"
                         "       %s --app-icons DIR --icon-name NAME\n",
                         argv[0], argv[0]);
            return 2;
        }
    }
    if (!iconsDir.empty()) {
        if (iconName.empty()) {
            std::fprintf(stderr, "artgen: --app-icons needs --icon-name\n");
            return 2;
        }
        return writeAppIcons(iconsDir, iconName);
    }
    if (outDir.empty() || listPath.empty()) {
        std::fprintf(stderr, "artgen: --out and --list are required\n");
        return 2;
    }
    const auto started = std::chrono::steady_clock::now();
    const auto listed = artgen::readModelList(listPath);
    const auto table = artgen::allModels();

    // The list and the builders must agree exactly: a name the game loads with no builder, or a
    // builder nobody lists, is a mistake.
    int problems = 0;
    std::set<std::string> names;
    for (const auto& m : listed) {
        if (!names.insert(m.name).second) {
            std::fprintf(stderr, "artgen: %s is listed twice\n", m.name.c_str());
            ++problems;
        }
        if (!table.count(m.name)) {
            std::fprintf(stderr, "artgen: no builder for listed model %s\n", m.name.c_str());
            ++problems;
        }
    }
    for (const auto& [name, build] : table)
        if (!names.count(name)) {
            std::fprintf(stderr, "artgen: model %s is built but not listed\n", name.c_str());
            ++problems;
        }
    if (problems) return 1;

    const fs::path root(outDir);
    size_t files = 0, bytes = 0;
    bool ok = true;
    const artgen::Sink sink = [&](const std::string& rel, const std::vector<uint8_t>& data) {
        ok = writeFile(root / rel, data) && ok;
        ++files;
        bytes += data.size();
    };
    for (const auto& m : listed) {
        if (!only.empty() && !only.count(m.name)) continue;
        artgen::Model model = table.at(m.name)();
        model.name = m.name;
        artgen::completeTracks(model);
        sink("assets/models/" + m.name + ".glb", artgen::writeGlb(model));
    }
    if (only.empty()) {
        artgen::writeBlockAtlas(sink);
        artgen::writeIcons(sink);
        artgen::writeBranding(sink);
    }
    const double secs =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("artgen: %zu files, %.1f MB, %.2f s\n", files, bytes / 1e6, secs);
    return ok ? 0 : 1;
}
